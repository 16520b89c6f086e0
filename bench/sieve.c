/* Arrays: the sieve of Eratosthenes over 2 000 000; the count and the sum of
   the primes. */
#include <stdio.h>
#include <stdlib.h>
int main(void) {
  const int n = 2000000;
  unsigned char* flags = calloc(n + 1, 1);
  for (int i = 2; i <= 1414; ++i)
    if (!flags[i])
      for (int j = i * i; j <= n; j += i) flags[j] = 1;
  long long count = 0, sum = 0;
  for (int i = 2; i <= n; ++i)
    if (!flags[i]) { ++count; sum += i; }
  printf("checksum %lld %lld\n", count, sum);
  free(flags);
  return 0;
}
