/* The C twin of examples/primes.tasm: the same work and the same output
   (Windows' text mode ends the lines with CR LF). */
#include <stdio.h>

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

int main(void) {
  char composite[101] = {0};
  char line[400];
  int len = 0, count = 0;
  double sum = 0;
  fputs("tailrun demo: the primes below 100\n", stdout);
  for (int i = 2; i <= 99; ++i) {
    if (composite[i]) continue;
    len += sprintf(line + len, "%d ", i);
    ++count;
    sum += i;
    for (int j = i * i; j <= 99; j += i) composite[j] = 1;
  }
  printf("%s\n", line);
  printf("count %d, sum %.0f\n", count, sum);
  fputs("fibonacci:", stdout);
  for (int i = 1; i <= 15; ++i) printf(" %d", fib(i));
  printf("\n");
  printf("pi is about %.4f\n", 3.14159265358979);
  return 0;
}
