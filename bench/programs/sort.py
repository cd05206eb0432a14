n = 16000
a = [0] * (n + 1)
lo = [0] * 65
hi = [0] * 65
s = 12345
z = 0
ok = -1
for r in range(24):
    for i in range(1, n + 1):
        s = (s * 75 + 74) % 65537
        a[i] = s
    t = 1
    lo[1] = 1
    hi[1] = n
    while t > 0:
        l = lo[t]
        h = hi[t]
        t -= 1
        if h - l < 16:
            for i in range(l + 1, h + 1):
                v = a[i]
                j = i - 1
                while j >= l:
                    if a[j] <= v:
                        break
                    a[j + 1] = a[j]
                    j -= 1
                a[j + 1] = v
        else:
            p = a[(l + h) // 2]
            i = l
            j = h
            while i <= j:
                while a[i] < p:
                    i += 1
                while a[j] > p:
                    j -= 1
                if i <= j:
                    a[i], a[j] = a[j], a[i]
                    i += 1
                    j -= 1
            if l < j:
                t += 1
                lo[t] = l
                hi[t] = j
            if i < h:
                t += 1
                lo[t] = i
                hi[t] = h
    for i in range(2, n + 1):
        if a[i - 1] > a[i]:
            ok = 0
    for i in range(1, n + 1, 997):
        z = (z * 31 + a[i]) % 1000003
print(ok, z)
