/* Right: a typed two-digit year given a century by a window (00-49 are 20xx), then set. */
#include <stdio.h>
#include <dos.h>

int main(argc, argv)
int argc;
char **argv;
{
  union REGS r;
  int yy, year;
  char *s = argc > 1 ? argv[1] : "99";
  yy = (s[0] - '0') * 10 + (s[1] - '0');
  if (yy < 50)
    year = 2000 + yy;
  else
    year = 1900 + yy;
  r.h.ah = 0x2b;
  r.x.cx = year;
  r.h.dh = 1;
  r.h.dl = 1;
  int86(0x21, &r, &r);
  printf("Year %d\n", year);
  return 0;
}
