/* Right: a C runtime's daylight-saving rule, which changed in the USA in 1987 (first Sunday
   of April from 1987, last Sunday of April until 1986). The year is a full year. */
#include <stdio.h>
#include <dos.h>

int dststart(year)
int year;
{
  if (year >= 1987)
    return 1;       /* first Sunday in April */
  if (year == 1986 || year < 1967)
    return 0;
  return 2;         /* last Sunday in April */
}

int main()
{
  union REGS r;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  printf("DST rule %d for %d\n", dststart(r.x.cx), r.x.cx);
  return 0;
}
