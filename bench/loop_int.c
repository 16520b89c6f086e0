/* Numeric loop on 32-bit integers: s = s + i * 2 for i = 1 to 10 000 000,
   kept within 30 bits by a mask. */
#include <stdint.h>
#include <stdio.h>
int main(void) {
  int32_t s = 0;
  for (int32_t i = 1; i <= 10000000; ++i) s = (s + i * 2) & 0x3FFFFFFF;
  printf("checksum %d\n", s);
  return 0;
}
