rem A log line buffer: a text that grows by concatenation, one word and a
rem separator a step, and is cut back to its newest half with mid$ when it
rem passes 1 000 characters; 4 000 000 steps.
dim w$(7)
w$(0) = "alpha" : w$(1) = "beta" : w$(2) = "gamma" : w$(3) = "delta"
w$(4) = "epsilon" : w$(5) = "zeta" : w$(6) = "eta" : w$(7) = "theta"
t$ = ""
c = 0
for i = 1 to 4000000
  t$ = t$ + w$(mod(i, 8)) + ";"
  if len(t$) > 1000 then
    c = c + len(t$)
    t$ = mid$(t$, 501, len(t$) - 500)
  endif
next i
print "checksum ", str$(c + len(t$), "%.0f")
