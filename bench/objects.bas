rem Properties of non-visual objects in a loop: yabasic has none; the items
rem of a list of 100 set and read back, and numbers written into an array
rem that stands for a memory stream of 400 bytes (a 32-bit number every 4
rem bytes) and read back at other positions; 8 000 000 steps.
dim w$(7), items$(99), mem(99)
w$(0) = "alpha" : w$(1) = "beta" : w$(2) = "gamma" : w$(3) = "delta"
w$(4) = "epsilon" : w$(5) = "zeta" : w$(6) = "eta" : w$(7) = "theta"
c = 0
for i = 1 to 8000000
  k = mod(i, 100)
  items$(k) = w$(mod(i, 8))
  c = c + len(items$(mod(k * 7, 100)))
  pos = k * 4
  mem(pos / 4) = i
  pos = mod(k * 3, 100) * 4
  c = c + mem(pos / 4)
next i
print "checksum ", str$(c + 100 + 400, "%.0f")
