/* Properties of non-visual objects in a loop: the items of a list of 100
   (owned copies) set and read back, and 32-bit numbers written into a
   memory block of 400 bytes and read back at other positions;
   8 000 000 steps. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(void) {
  static const char* w[8] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  char* items[100];
  unsigned char mem[400] = {0};
  for (int k = 0; k < 100; ++k) items[k] = strdup("");
  double c = 0;
  for (int i = 1; i <= 8000000; ++i) {
    int k = i % 100;
    free(items[k]);
    items[k] = strdup(w[i % 8]);
    c += (double)strlen(items[(k * 7) % 100]);
    memcpy(mem + k * 4, &i, 4);
    int v;
    memcpy(&v, mem + ((k * 3) % 100) * 4, 4);
    c += v;
  }
  printf("checksum %.0f\n", c + 100 + 400);
  for (int k = 0; k < 100; ++k) free(items[k]);
  return 0;
}
