/* A two-digit year typed by the user (here the first argument), made into 19yy and handed to
   DOS set date: from 2000 on, "03" gives 1903, which DOS refuses ("Invalid date"). */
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
  year = 1900 + yy;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  r.h.ah = 0x2b;
  r.x.cx = year;
  int86(0x21, &r, &r);
  if (r.h.al != 0)
    printf("Invalid date\n");
  else
    printf("Date set to %d\n", year);
  return 0;
}
