-- Numeric loop on doubles: s = s + i * 2 for i = 1 to 10 000 000.
local s = 0.0
for i = 1.0, 10000000.0 do
  s = s + i * 2
end
print(string.format("checksum %.0f", s))
