v = "the of and to in is was that for it with as his on be at by had not are "
v = v + "but from or have an they which one you were her all she there would what so up out if "
w = [None] * 41
p = 0
for i in range(1, 41):
    q = v.find(" ", p)
    w[i] = v[p:q]
    p = q + 1
t = ""
s = 7
while len(t) < 20000:
    s = (s * 75 + 74) % 65537
    t = t + w[1 + s % 40] + " "
a = [""] * 1021
c = [0] * 1021
n = 0
for r in range(30):
    p = 0
    while p < len(t) - 1:
        q = t.find(" ", p)
        x = t[p:q]
        p = q + 1
        h = 0
        for k in range(len(x)):
            h = (h * 31 + ord(x[k])) % 1021
        while a[h] != "" and a[h] != x:
            h = (h + 1) % 1021
        if a[h] == "":
            a[h] = x
        c[h] += 1
        n += 1
d = 0
z = 0
for h in range(1021):
    if a[h] != "":
        d += 1
        z = (z * 7 + c[h]) % 1000003
print(d, n, z)
