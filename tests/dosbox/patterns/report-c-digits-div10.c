/* Two digits made by '0' + y / 10 and '0' + y % 10 from the years since 1900, and written as
   two characters: 2001 gives ":1". The date is read by inline assembly. */
#include <stdio.h>

int getyear()
{
#asm
  mov ah,#$2a
  int $21
  mov ax,cx
#endasm
}

char text[] = "Year: 19??\n";

int main()
{
  int y = getyear() - 1900;
  text[8] = '0' + y / 10;
  text[9] = '0' + y % 10;
  fputs(text, stdout);
  return 0;
}
