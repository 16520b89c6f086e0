rem Records in a loop: yabasic has no records; an array per field of 1 000
rem records (a count, two numbers and a tag), and two totals;
rem 5 000 000 steps.
dim pn(999), px(999), py(999), ptag(999)
tsum = 0
tcuts = 0
for i = 1 to 5000000
  k = mod(i, 1000)
  pn(k) = pn(k) + 1
  px(k) = px(k) + pn(k)
  py(k) = px(k) * 0.5
  ptag(k) = mod(i, 7)
  tsum = tsum + py(k) + ptag(k)
  if px(k) >= 1000000 then
    px(k) = 0
    tcuts = tcuts + 1
  endif
next i
print "checksum ", str$(tsum * 2 + tcuts, "%.0f")
