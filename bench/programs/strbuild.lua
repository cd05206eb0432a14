local p = "k500"
local b, l = "", ""
local e, lt, gt, f, n = 0, 0, 0, 0, 0
local s = 1
for i = 1, 200000 do
  s = (s * 75 + 74) % 65537
  local k = "k" .. string.sub(tostring(1000 + s % 1000), -3)
  if k == b then e = e + 1 end
  if k < p then lt = lt + 1 elseif k > p then gt = gt + 1 end
  if string.sub(k, 1, 2) == "k1" then f = f + 1 end
  l = l .. string.sub(k, -2) .. ","
  if #l > 2000 then l = ""; n = n + 1 end
  b = k
end
print(e, lt, gt, f, n, #l)
