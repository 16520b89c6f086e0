-- Sorting 200 000 texts: the decimal forms of numbers drawn from the minimal
-- standard generator (seed 12345), below 10^9; the checksum weighs every
-- 1000th text read back as a number.
local t = {}
local r = 12345
for i = 1, 200000 do
  r = r * 16807 % 2147483647
  t[i] = tostring(r % 1000000000)
end
table.sort(t)
local sum = 0
for k = 0, 199 do
  sum = sum + tonumber(t[k * 1000 + 1]) * (k + 1)
end
print(string.format("checksum %d", sum))
