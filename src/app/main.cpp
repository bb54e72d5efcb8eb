#include <cstdio>

int main() {
  std::fputs("ilvane-bridge: not built yet\n", stderr);
  return 1;
}
