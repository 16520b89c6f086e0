-- Records in a loop: an array of 1 000 records (a count, two numbers and a
-- tag) whose fields are read and written, and a record of totals;
-- 5 000 000 steps.
local p = {}
for k = 0, 999 do p[k] = {n = 0, x = 0.0, y = 0.0, tag = 0} end
local totals = {sum = 0.0, cuts = 0}
for i = 1, 5000000 do
  local k = i % 1000
  p[k].n = p[k].n + 1
  p[k].x = p[k].x + p[k].n
  p[k].y = p[k].x * 0.5
  p[k].tag = i % 7
  totals.sum = totals.sum + p[k].y + p[k].tag
  if p[k].x >= 1000000 then
    p[k].x = 0
    totals.cuts = totals.cuts + 1
  end
end
print(string.format("checksum %.0f", totals.sum * 2 + totals.cuts))
