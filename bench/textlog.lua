-- A log line buffer: a text that grows by concatenation, one word and a
-- separator a step, and is cut back to its newest half with sub when it
-- passes 1 000 characters; 4 000 000 steps.
local w = {[0] = "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"}
local t = ""
local c = 0
for i = 1, 4000000 do
  t = t .. w[i % 8] .. ";"
  if #t > 1000 then
    c = c + #t
    t = t:sub(501)
  end
end
print(string.format("checksum %d", c + #t))
