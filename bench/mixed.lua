-- Mixed numeric types: an outer and an inner integer counter, an integer
-- subscript into a table of doubles and a table of integers, a value that
-- a single holds exactly, all inside double arithmetic; 15 000 000 steps.
local a, c = {}, {}
for j = 0, 999 do a[j] = 0.0; c[j] = 0 end
local s = 0.0
for k = 1, 150 do
  for i = 1, 100000 do
    local j = i % 1000
    a[j] = a[j] + i * 0.5
    c[j] = c[j] + k
    local f = j * 0.25
    s = s + f + i * 2 + c[j]
  end
end
local t = 0.0
for j = 0, 999 do t = t + a[j] end
print(string.format("checksum %.0f", s * 4 + t * 2))
