0x00000005 1  chdir "elsewhere"
0x00000015 1  print "moved" 0
