rem String building and searching: concatenation, mid$, instr and len in a
rem loop of 300 000 passes over a text kept between 300 and 400 characters.
s$ = ""
a$ = "ABCDEFGHIJKLMNOPQRSTUVWXYZABC"
c = 0
for i = 1 to 300000
  k = mod(i, 26)
  s$ = s$ + mid$(a$, k + 1, 3)
  c = c + instr(s$, mid$(a$, 27 - k, 2))
  if len(s$) > 400 s$ = mid$(s$, 201, 300)
next i
print "checksum ", str$(c + len(s$), "%.0f")
