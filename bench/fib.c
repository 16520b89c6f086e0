/* Recursive calls: naive Fibonacci of 30. */
#include <stdio.h>
static int fib(volatile int n) {
  if (n < 2) return n;
  return fib(n - 1) + fib(n - 2);
}
int main(void) {
  printf("checksum %d\n", fib(30));
  return 0;
}
