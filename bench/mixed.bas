rem Mixed numeric types: an outer and an inner counter, a subscript into
rem two arrays, a value that a single holds exactly, all inside double
rem arithmetic; 15 000 000 steps.
dim a(999), c(999)
s = 0
for k = 1 to 150
  for i = 1 to 100000
    j = mod(i, 1000)
    a(j) = a(j) + i * 0.5
    c(j) = c(j) + k
    f = j * 0.25
    s = s + f + i * 2 + c(j)
  next i
next k
t = 0
for j = 0 to 999
  t = t + a(j)
next j
print "checksum ", str$(s * 4 + t * 2, "%.0f")
