rem Numeric loop on doubles: s = s + i * 2 for i = 1 to 10 000 000.
s = 0
for i = 1 to 10000000
  s = s + i * 2
next i
print "checksum ", str$(s, "%.0f")
