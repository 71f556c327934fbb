/* A date structure filled by a routine of its own (as a C library's getdate does) and the year
   printed with %02d after taking 1900 off: 2001 prints as 101. The date call lies in another
   function, far from the subtraction. */
#include <stdio.h>
#include <dos.h>

struct date { int da_year; char da_day, da_mon; };

void getdate(d)
struct date *d;
{
  union REGS r;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  d->da_year = r.x.cx;
  d->da_day = r.h.dl;
  d->da_mon = r.h.dh;
}

char *monthname(m)
int m;
{
  static char *names[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
  return m >= 1 && m <= 12 ? names[m - 1] : "???";
}

int main()
{
  struct date d;
  getdate(&d);
  printf("%d-%s-%02d\n", d.da_day, monthname(d.da_mon), d.da_year - 1900);
  return 0;
}
