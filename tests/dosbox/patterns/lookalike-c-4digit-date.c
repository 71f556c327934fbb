/* Right: the full year printed with four digits. */
#include <stdio.h>
#include <dos.h>

int main()
{
  union REGS r;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  printf("%04d-%02d-%02d\n", r.x.cx, r.h.dh, r.h.dl);
  return 0;
}
