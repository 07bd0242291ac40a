/* The floor the console's start is held to: a plain C program, linked dynamically to the C
   library alone, that prints and ends. */
#include <stdio.h>

int main(void) {
  puts("hello");
  return 0;
}
