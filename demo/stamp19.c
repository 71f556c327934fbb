/* STAMP19: a date stamp kept the way many file formats of the time kept it, years since 1900
   in one byte, read through the C library's int86 and printed after a fixed "19": 2001 prints
   as 19101. Compiled by bcc (bcc -Md), so the year code is the compiler's own. */
#include <stdio.h>
#include <dos.h>

struct stamp { unsigned char day, month, year; };

void stampnow(s)
struct stamp *s;
{
  union REGS r;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  s->year = r.x.cx - 1900;
  s->month = r.h.dh;
  s->day = r.h.dl;
}

int main()
{
  struct stamp s;
  stampnow(&s);
  printf("STAMP19 %02d-%02d-19%02d\n", s.day, s.month, s.year);
  return 0;
}
