/* Numeric loop on doubles: s = s + i * 2 for i = 1 to 10 000 000. */
#include <stdio.h>
int main(void) {
  double s = 0;
  for (double i = 1; i <= 10000000; i += 1) s = s + i * 2;
  printf("checksum %.0f\n", s);
  return 0;
}
