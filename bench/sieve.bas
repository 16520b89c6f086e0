rem Arrays: the sieve of Eratosthenes over 2 000 000; the count and the sum
rem of the primes.
n = 2000000
dim flags(n)
for i = 2 to 1414
  if flags(i) = 0 then
    for j = i * i to n step i
      flags(j) = 1
    next j
  endif
next i
count = 0
sum = 0
for i = 2 to n
  if flags(i) = 0 then
    count = count + 1
    sum = sum + i
  endif
next i
print "checksum ", str$(count, "%.0f"), " ", str$(sum, "%.0f")
