rem Numeric loop on 32-bit integers: s = s + i * 2 for i = 1 to 10 000 000,
rem kept within 30 bits by a mask.
s = 0
for i = 1 to 10000000
  s = and(s + i * 2, 1073741823)
next i
print "checksum ", str$(s, "%.0f")
