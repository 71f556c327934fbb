/* A broken-down time's tm_year (the years since 1900) printed straight into MM/DD/YY, the most
   common two-digit-year fault of C programs: 2001 prints as 03/04/101. The line that prints it
   holds no 1900; the structure is filled in elsewhere. */
#include <stdio.h>
#include <dos.h>

struct tm { int tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year; };

struct tm now;

void fill()
{
  union REGS r;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  now.tm_year = r.x.cx - 1900;
  now.tm_mon = r.h.dh - 1;
  now.tm_mday = r.h.dl;
}

int main()
{
  fill();
  printf("%02d/%02d/%02d\n", now.tm_mon + 1, now.tm_mday, now.tm_year);
  return 0;
}
