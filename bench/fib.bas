rem Recursive calls: naive Fibonacci of 27.
sub fib(n)
  if n < 2 return n
  return fib(n - 1) + fib(n - 2)
end sub
print "checksum ", str$(fib(27), "%.0f")
