/* Sorting 1 000 000 32-bit integers drawn from the minimal standard
   generator (seed 12345); the checksum weighs every 1000th element. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
static int cmp(const void* x, const void* y) {
  int32_t a = *(const int32_t*)x, b = *(const int32_t*)y;
  return (a > b) - (a < b);
}
int main(void) {
  enum { N = 1000000 };
  int32_t* a = malloc(N * sizeof *a);
  int64_t r = 12345;
  for (int i = 0; i < N; ++i) {
    r = r * 16807 % 2147483647;
    a[i] = (int32_t)r;
  }
  qsort(a, N, sizeof *a, cmp);
  long long sum = 0;
  for (int k = 0; k < 1000; ++k) sum += (long long)a[k * 1000] * (k + 1);
  printf("checksum %lld\n", sum);
  free(a);
  return 0;
}
