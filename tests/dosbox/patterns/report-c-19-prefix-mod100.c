/* A year printed after a fixed "19": right until 1999, 1901 in 2001. */
#include <stdio.h>
#include <dos.h>

int year, month, day;

void getdate()
{
  union REGS r;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  year = r.x.cx;
  month = r.h.dh;
  day = r.h.dl;
}

int main()
{
  getdate();
  printf("Today is %d/%d/19%02d\n", month, day, year % 100);
  return 0;
}
