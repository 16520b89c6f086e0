0x00000005 4  result [p3.0 p3.0 mul]
0x0000000E 4  end_sub
0x00000014 2  print ["big " p0.0 add] 0
0x00000024 2  end_sub
0x0000002A 1  dim 0 1 3 0
0x00000031 1  dim 0 1 3 1
0x00000038 1  for 1 3 0 1 4 1 +58
0x00000057 4  let 3 1 [callf 3 sub1 (k3 v3.0)]
0x00000069 4  if [v3.1 5 gt] +16
0x0000007B 2  call sub16 (k0 [fn number_to_text v3.1])
0x0000008B 4  next -58
0x00000091 1  print "sum done" 0
