/* Right: a runtime's broken-down time keeps years since 1900 (tm_year) and every use adds 1900
   back: 2001 is 101 and prints as 2001. */
#include <stdio.h>
#include <dos.h>

struct tm { int tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year; };

void now(t)
struct tm *t;
{
  union REGS r;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  t->tm_year = r.x.cx - 1900;
  t->tm_mon = r.h.dh - 1;
  t->tm_mday = r.h.dl;
}

int main()
{
  struct tm t;
  now(&t);
  printf("%d-%02d-%02d\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return 0;
}
