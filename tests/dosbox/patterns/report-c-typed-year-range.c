/* A typed two-digit year checked against DOS's range after adding 1900: every year from 2000
   on is "out of range". Kept in a global, as in a configuration program. */
#include <stdio.h>

int entered;

int readyear(s)
char *s;
{
  int yy = 0;
  while (*s >= '0' && *s <= '9')
    yy = yy * 10 + (*s++ - '0');
  entered = yy + 1900;
  if (entered < 1980 || entered > 2099)
    return -1;
  return entered;
}

int main(argc, argv)
int argc;
char **argv;
{
  if (readyear(argc > 1 ? argv[1] : "85") < 0)
    printf("Year out of range\n");
  else
    printf("Year %d\n", entered);
  return 0;
}
