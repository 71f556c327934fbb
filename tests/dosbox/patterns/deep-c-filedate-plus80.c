/* A file's date from the directory (find first, the date word at 18h in the DTA): the year is 1980 + the
   top seven bits; printed as two digits with 80 added and no % 100, so 2000 prints "100". */
#include <stdio.h>
#include <dos.h>

int main()
{
  union REGS r;
  unsigned dta, date, yy;
  r.h.ah = 0x4e;
  r.x.cx = 0;
  r.x.dx = "*.*";
  int86(0x21, &r, &r);
  r.h.ah = 0x2f;
  int86(0x21, &r, &r);
  dta = r.x.bx;
  date = *(unsigned *)(dta + 0x18);
  yy = (date >> 9) + 80;
  printf("%02d-%02d-%02d\n", (date >> 5) & 15, date & 31, yy);
  return 0;
}
