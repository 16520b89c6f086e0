-- Numeric loop on 32-bit integers: s = s + i * 2 for i = 1 to 10 000 000,
-- kept within 30 bits by a mask (LuaJIT has no & operator: bit.band).
local band = bit.band
local s = 0
for i = 1, 10000000 do
  s = band(s + i * 2, 0x3FFFFFFF)
end
print(string.format("checksum %d", s))
