/* A log line buffer: a text that grows by concatenation, one word and a
   separator a step, and is cut back to its newest half when it passes
   1 000 characters; 4 000 000 steps. */
#include <stdio.h>
#include <string.h>
int main(void) {
  static const char* w[8] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  char t[1100];
  size_t n = 0;
  double c = 0;
  for (int i = 1; i <= 4000000; ++i) {
    const char* x = w[i % 8];
    size_t m = strlen(x);
    memcpy(t + n, x, m);
    n += m;
    t[n++] = ';';
    if (n > 1000) {
      c += (double)n;
      memmove(t, t + 500, n - 500);
      n -= 500;
    }
  }
  printf("checksum %.0f\n", c + (double)n);
  return 0;
}
