-- String building and searching: concatenation, sub, find and length in a
-- loop of 300 000 passes over a text kept between 300 and 400 characters.
local s = ""
local a = "ABCDEFGHIJKLMNOPQRSTUVWXYZABC"
local c = 0
for i = 1, 300000 do
  local k = i % 26
  s = s .. a:sub(k + 1, k + 3)
  c = c + (s:find(a:sub(27 - k, 28 - k), 1, true) or 0)
  if #s > 400 then s = s:sub(201, 500) end
end
print(string.format("checksum %d", c + #s))
