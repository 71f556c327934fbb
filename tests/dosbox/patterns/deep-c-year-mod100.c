/* A two-digit year for a DD/MM/YY line, taken modulo 100: it names no century. Deep Scan
   reports it; Scan does not, since its two digits are right for every year. */
#include <stdio.h>
#include <dos.h>

int main()
{
  union REGS r;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  printf("%02d/%02d/%02d\n", r.h.dl, r.h.dh, r.x.cx % 100);
  return 0;
}
