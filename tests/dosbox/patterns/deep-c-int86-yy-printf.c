/* The date read through the C library's int86 (a register block, no bare mov ah,2Ah), the year
   kept as years since 1900 and printed with %02d: 2001 prints as 101. */
#include <stdio.h>
#include <dos.h>

int main()
{
  union REGS r;
  int yy;
  r.h.ah = 0x2a;
  int86(0x21, &r, &r);
  yy = r.x.cx - 1900;
  printf("%02d.%02d.%02d\n", r.h.dl, r.h.dh, yy);
  return 0;
}
