// Writes keys "k0".."k{N-1}" to a store, printing each index after its
// setter returns, then waits to be killed. The store's crash test uses it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/KeyValueStore.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  eng::KeyValueStore store;
  if (!store.Open(argv[1])) return 1;
  const int n = std::atoi(argv[2]);
  for (int i = 0; i < n; ++i) {
    std::string key = "k";  // appended: GCC 12 at -O3 warns (-Wrestrict) on "k" + std::string
    key += std::to_string(i);
    store.SetInt(key, i);
    std::printf("%d\n", i);
    std::fflush(stdout);
  }
  for (;;) pause();
}
