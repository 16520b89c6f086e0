rem Arrays: a 200 x 200 matrix multiply on two-dimensional arrays; the sum
rem of the product's elements.
n = 199
dim a(n, n), b(n, n), c(n, n)
for i = 0 to n
  for j = 0 to n
    a(i, j) = mod(i * j, 7)
    b(i, j) = mod(i + j, 5)
  next j
next i
total = 0
for i = 0 to n
  for j = 0 to n
    s = 0
    for k = 0 to n
      s = s + a(i, k) * b(k, j)
    next k
    c(i, j) = s
    total = total + s
  next j
next i
print "checksum ", str$(total, "%.0f")
