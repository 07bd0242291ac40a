// The floor of the console's start: a program linked to the same libraries that does nothing.
#include <cstdio>

int main() {
  std::puts("hello");
  return 0;
}
