-- Properties of non-visual objects in a loop: Lua has none; the items of a
-- list of 100 set and read back, and numbers written into a table that
-- stands for a memory stream of 400 bytes (a 32-bit number every 4 bytes)
-- and read back at other positions; 8 000 000 steps.
-- (LuaJIT has no // operator: / on positions that are multiples of 4.)
local w = {[0] = "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"}
local items, mem = {}, {}
for k = 0, 99 do items[k] = ""; mem[k] = 0 end
local pos = 0
local c = 0
for i = 1, 8000000 do
  local k = i % 100
  items[k] = w[i % 8]
  c = c + #items[(k * 7) % 100]
  pos = k * 4
  mem[pos / 4] = i
  pos = ((k * 3) % 100) * 4
  c = c + mem[pos / 4]
end
print(string.format("checksum %d", c + 100 + 400))
