p = "k500"
b = ""
l = ""
e = lt = gt = f = n = 0
s = 1
for i in range(200000):
    s = (s * 75 + 74) % 65537
    k = "k" + str(1000 + s % 1000)[-3:]
    if k == b:
        e += 1
    if k < p:
        lt += 1
    elif k > p:
        gt += 1
    if k[:2] == "k1":
        f += 1
    l = l + k[-2:] + ","
    if len(l) > 2000:
        l = ""
        n += 1
    b = k
print(e, lt, gt, f, n, len(l))
