/* Sorting 200 000 texts: the decimal forms of numbers drawn from the minimal
   standard generator (seed 12345), below 10^9; the checksum weighs every
   1000th text read back as a number. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
static int cmp(const void* x, const void* y) { return strcmp(*(char* const*)x, *(char* const*)y); }
int main(void) {
  enum { N = 200000 };
  char** t = malloc(N * sizeof *t);
  int64_t r = 12345;
  for (int i = 0; i < N; ++i) {
    r = r * 16807 % 2147483647;
    char buf[16];
    snprintf(buf, sizeof buf, "%d", (int)(r % 1000000000));
    t[i] = strdup(buf);
  }
  qsort(t, N, sizeof *t, cmp);
  long long sum = 0;
  for (int k = 0; k < 200; ++k) sum += atoll(t[k * 1000]) * (k + 1);
  printf("checksum %lld\n", sum);
  for (int i = 0; i < N; ++i) free(t[i]);
  free(t);
  return 0;
}
