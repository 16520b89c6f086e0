-- Arrays: a 200 x 200 matrix multiply on two-dimensional arrays (tables of
-- rows); the sum of the product's elements.
local n = 199
local a, b, c = {}, {}, {}
for i = 0, n do
  a[i], b[i], c[i] = {}, {}, {}
  for j = 0, n do
    a[i][j] = (i * j) % 7 + 0.0
    b[i][j] = (i + j) % 5 + 0.0
  end
end
local total = 0.0
for i = 0, n do
  for j = 0, n do
    local s = 0.0
    for k = 0, n do
      s = s + a[i][k] * b[k][j]
    end
    c[i][j] = s
    total = total + s
  end
end
print(string.format("checksum %.0f", total))
