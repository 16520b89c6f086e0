rem Sorting 200 000 texts: the decimal forms of numbers drawn from the
rem minimal standard generator (seed 12345), below 10^9, with a heap sort
rem (yabasic has no sort of its own); the checksum weighs every 1000th text
rem read back as a number.
n = 200000
dim a$(n - 1)
r = 12345
for i = 0 to n - 1
  t = r * 16807
  r = t - int(t / 2147483647) * 2147483647
  a$(i) = str$(mod(r, 1000000000), "%.0f")
next i
for start = int((n - 2) / 2) to 0 step -1
  root = start
  last = n - 1
  gosub sift
next start
for last = n - 1 to 1 step -1
  t$ = a$(0) : a$(0) = a$(last) : a$(last) = t$
  root = 0
  last = last - 1
  gosub sift
  last = last + 1
next last
sum = 0
for k = 0 to 199
  sum = sum + val(a$(k * 1000)) * (k + 1)
next k
print "checksum ", str$(sum, "%.0f")
end

label sift
  rem sifts a$(root) down within a$(0..last)
  do
    child = root * 2 + 1
    if child > last break
    if child + 1 <= last then
      if a$(child) < a$(child + 1) child = child + 1
    endif
    if a$(root) >= a$(child) break
    t$ = a$(root) : a$(root) = a$(child) : a$(child) = t$
    root = child
  loop
return
