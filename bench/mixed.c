/* Mixed numeric types: a 16-bit outer counter and a 32-bit inner one, a
   16-bit subscript into a double array and a 32-bit array, a single stored
   and read back, all inside double arithmetic; 15 000 000 steps. */
#include <stdio.h>
int main(void) {
  static double a[1000];
  static int c[1000];
  volatile float f;
  double s = 0;
  for (short k = 1; k <= 150; ++k) {
    for (int i = 1; i <= 100000; ++i) {
      short j = (short)(i % 1000);
      a[j] += i * 0.5;
      c[j] += k;
      f = j * 0.25f;
      s += f + (double)i * 2 + c[j];
    }
  }
  double t = 0;
  for (short j = 0; j < 1000; ++j) t += a[j];
  printf("checksum %.0f\n", s * 4 + t * 2);
  return 0;
}
