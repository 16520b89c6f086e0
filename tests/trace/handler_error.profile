0x00000005 1  object timer 0 Enabled 0
0x00000011 1  call sub79 ()
0x0000001E 1  library_call "user32.dll" "KillTimer" 2 3 (k3 0, k3 p3.2)
0x00000046 1  call sub79 ()
0x00000053 2  let 3 0 [7 v3.0 mod]
0x00000069 1  dim 0 1 3 1
0x00000070 1  dim 0 1 timer 0
0x00000077 1  object timer 0 Interval 100
0x00000083 1  object timer 0 OnTimer sub1
0x0000008C 1  object timer 0 Enabled 1
0x00000098 1  sleep 0.3
0x000000A5 1  doevents
0x000000A7 1  print "after the tick" 0
0x000000BD 1  let 3 1 [calllib 3 "user32.dll" "SetTimer" 4 3 (k3 0, k3 0, k3 100, k3 [fn callback_address sub26 4])]
0x000000FD 1  sleep 0.3
0x0000010A 1  doevents
0x0000010C 1  print "after the callback" 0
