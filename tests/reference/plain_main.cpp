// The literal selection search as a program: reads N from vornel.in, writes vornel.out.
#include <cstdio>

#include "plain_listing.h"

int main() {
  int n = 0;
  FILE* in = std::fopen("vornel.in", "r");
  if (in == nullptr || std::fscanf(in, "%d", &n) != 1 || n < 3 || n > 18) return 1;
  std::fclose(in);
  FILE* out = std::fopen("vornel.out", "wb");
  if (out == nullptr) return 1;
  static char buffer[1 << 18];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  reference::plainListing(
      n,
      [](const char* data, size_t size, void* file) {
        std::fwrite(data, 1, size, static_cast<FILE*>(file));
      },
      out);
  return std::fclose(out) == 0 ? 0 : 1;
}
