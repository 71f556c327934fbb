/* A date record holding years since 1900 in one byte, as many file formats of the time did;
   printed as two digits with a fixed century. */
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
  printf("Stamp: %02d-%02d-19%02d\n", s.day, s.month, s.year);
  return 0;
}
