/* Records in a loop: an array of 1 000 records (a 32-bit count, two doubles
   and a 16-bit tag, packed like the runtime's) whose fields are read and
   written, and a record of totals; 5 000 000 steps. */
#include <stdio.h>
#pragma pack(push, 1)
struct point { int n; double x, y; short tag; };
struct totals { double sum; int cuts; };
#pragma pack(pop)
int main(void) {
  static struct point p[1000];
  struct totals t = {0, 0};
  for (int i = 1; i <= 5000000; ++i) {
    struct point* q = &p[i % 1000];
    q->n += 1;
    q->x += q->n;
    q->y = q->x * 0.5;
    q->tag = (short)(i % 7);
    t.sum += q->y + q->tag;
    if (q->x >= 1000000) {
      q->x = 0;
      t.cuts += 1;
    }
  }
  printf("checksum %.0f\n", t.sum * 2 + t.cuts);
  return 0;
}
