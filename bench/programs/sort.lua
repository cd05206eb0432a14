local n = 16000
local a, lo, hi = {}, {}, {}
local s = 12345
local z = 0
local ok = -1
for r = 1, 24 do
  for i = 1, n do
    s = (s * 75 + 74) % 65537
    a[i] = s
  end
  local t = 1; lo[1] = 1; hi[1] = n
  while t > 0 do
    local l, h = lo[t], hi[t]; t = t - 1
    if h - l < 16 then
      for i = l + 1, h do
        local v = a[i]
        local j = i - 1
        while j >= l do
          if a[j] <= v then break end
          a[j + 1] = a[j]
          j = j - 1
        end
        a[j + 1] = v
      end
    else
      local p = a[(l + h) // 2]
      local i, j = l, h
      while i <= j do
        while a[i] < p do i = i + 1 end
        while a[j] > p do j = j - 1 end
        if i <= j then
          a[i], a[j] = a[j], a[i]
          i = i + 1; j = j - 1
        end
      end
      if l < j then t = t + 1; lo[t] = l; hi[t] = j end
      if i < h then t = t + 1; lo[t] = i; hi[t] = h end
    end
  end
  for i = 2, n do
    if a[i - 1] > a[i] then ok = 0 end
  end
  for i = 1, n, 997 do
    z = (z * 31 + a[i]) % 1000003
  end
end
print(ok, z)
