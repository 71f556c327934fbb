/* DIGITS: the year as two characters '0' + yy / 10 and '0' + yy % 10, yy the years since 1900,
   after a fixed "19": 2001 gives "19:1". The date is read by inline assembly, as C programs of
   the time often did. Compiled by bcc. */
#include <stdio.h>

int getyear()
{
#asm
  mov ah,#$2a
  int $21
  mov ax,cx
#endasm
}

char text[] = "DIGITS 19??\n";

int main()
{
  int y = getyear() - 1900;
  text[9] = '0' + y / 10;
  text[10] = '0' + y % 10;
  fputs(text, stdout);
  return 0;
}
