/* String building and searching: concatenation, substrings, search and
   length in a loop of 300 000 passes over a text kept between 300 and 400
   characters. */
#include <stdio.h>
#include <string.h>
int main(void) {
  char s[1024] = "";
  const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZABC";
  size_t n = 0;
  double c = 0;
  for (int i = 1; i <= 300000; ++i) {
    int k = i % 26;
    memcpy(s + n, a + k, 3);
    n += 3;
    s[n] = 0;
    char pat[3] = {a[26 - k], a[27 - k], 0};
    char* p = strstr(s, pat);
    c += p ? (double)(p - s + 1) : 0;
    if (n > 400) {
      size_t keep = n - 200 < 300 ? n - 200 : 300;
      memmove(s, s + 200, keep);
      n = keep;
      s[n] = 0;
    }
  }
  printf("checksum %.0f\n", c + (double)n);
  return 0;
}
