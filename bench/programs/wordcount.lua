local v = "the of and to in is was that for it with as his on be at by had not are "
v = v .. "but from or have an they which one you were her all she there would what so up out if "
local w = {}
local p = 1
for i = 1, 40 do
  local q = string.find(v, " ", p, true)
  w[i] = string.sub(v, p, q - 1)
  p = q + 1
end
local t = ""
local s = 7
while #t < 20000 do
  s = (s * 75 + 74) % 65537
  t = t .. w[1 + s % 40] .. " "
end
local a, c = {}, {}
for h = 0, 1020 do a[h] = ""; c[h] = 0 end
local n = 0
for r = 1, 30 do
  p = 1
  while p < #t do
    local q = string.find(t, " ", p, true)
    local x = string.sub(t, p, q - 1)
    p = q + 1
    local h = 0
    for k = 1, #x do
      h = (h * 31 + string.byte(string.sub(x, k, k))) % 1021
    end
    while a[h] ~= "" and a[h] ~= x do
      h = (h + 1) % 1021
    end
    if a[h] == "" then a[h] = x end
    c[h] = c[h] + 1
    n = n + 1
  end
end
local d, z = 0, 0
for h = 0, 1020 do
  if a[h] ~= "" then d = d + 1; z = (z * 7 + c[h]) % 1000003 end
end
print(d, n, z)
