-- Sorting 1 000 000 32-bit integers drawn from the minimal standard
-- generator (seed 12345); the checksum weighs every 1000th element.
local a = {}
local r = 12345
for i = 1, 1000000 do
  r = r * 16807 % 2147483647
  a[i] = r
end
table.sort(a)
local sum = 0
for k = 0, 999 do
  sum = sum + a[k * 1000 + 1] * (k + 1)
end
print(string.format("checksum %d", sum))
