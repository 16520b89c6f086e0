rem Recursive calls: naive Fibonacci of 30.
sub fib(n)
  if n < 2 return n
  return fib(n - 1) + fib(n - 2)
end sub
print "checksum ", str$(fib(30), "%.0f")
