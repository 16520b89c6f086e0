-- Arrays: the sieve of Eratosthenes over 2 000 000; the count and the sum of
-- the primes.
local n = 2000000
local flags = {}
for i = 0, n do flags[i] = 0 end
for i = 2, 1414 do
  if flags[i] == 0 then
    for j = i * i, n, i do flags[j] = 1 end
  end
end
local count, sum = 0, 0
for i = 2, n do
  if flags[i] == 0 then
    count = count + 1
    sum = sum + i
  end
end
print(string.format("checksum %d %d", count, sum))
