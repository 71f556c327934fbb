/* YYCHECK: a two-digit year checked to be at most 99 before use: from 2000 on the years since
   1900 are 100 and more, and the program takes the clock for broken. The date comes through the
   program's own intdos (a register block in memory). Compiled by bcc. */
#include <stdio.h>
#include <dos.h>

intdos(in, out)
union REGS *in, *out;
{
#asm
  push bp
  mov bp,sp
  push si
  mov si,[bp+4]
  mov ax,[si]
  mov bx,[si+2]
  mov cx,[si+4]
  mov dx,[si+6]
  int $21
  mov si,[bp+6]
  mov [si],ax
  mov [si+2],bx
  mov [si+4],cx
  mov [si+6],dx
  pop si
  pop bp
#endasm
}

int main()
{
  union REGS r;
  int yy;
  r.h.ah = 0x2a;
  intdos(&r, &r);
  yy = r.x.cx - 1900;
  if (yy > 99) {
    printf("YYCHECK clock error\n");
    return 1;
  }
  printf("YYCHECK year %02d\n", yy);
  return 0;
}
