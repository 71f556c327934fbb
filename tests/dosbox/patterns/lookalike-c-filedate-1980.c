/* Right: a file's year from the directory entry, 1980 + the top seven bits, printed in full. */
#include <stdio.h>
#include <dos.h>

int main()
{
  union REGS r;
  unsigned dta, date;
  r.h.ah = 0x4e;
  r.x.cx = 0;
  r.x.dx = "*.*";
  int86(0x21, &r, &r);
  r.h.ah = 0x2f;
  int86(0x21, &r, &r);
  dta = r.x.bx;
  date = *(unsigned *)(dta + 0x18);
  printf("%d-%02d-%02d\n", (date >> 9) + 1980, (date >> 5) & 15, date & 31);
  return 0;
}
