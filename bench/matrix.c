/* Arrays: a 200 x 200 matrix multiply on two-dimensional arrays; the sum of
   the product's elements. */
#include <stdio.h>
#define N 200
static double a[N][N], b[N][N], c[N][N];
int main(void) {
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      a[i][j] = (i * j) % 7;
      b[i][j] = (i + j) % 5;
    }
  double total = 0;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      double s = 0;
      for (int k = 0; k < N; ++k) s += a[i][k] * b[k][j];
      c[i][j] = s;
      total += s;
    }
  printf("checksum %.0f\n", total);
  return 0;
}
