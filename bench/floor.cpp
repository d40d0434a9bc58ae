// The floor for one writer: floor.out made of BYTES bytes written with write(2) from one buffer
// of BUFFER bytes that stays in the cache, the way vornel hands its buffer over, but with no
// bytes to make. What vornel takes beyond this is its own work. With --reserve the file's
// space is reserved first as vornel reserves it on ext4 (fallocate, FALLOC_FL_KEEP_SIZE): the
// floor of that mechanism.
// Usage: floor [--reserve] BYTES [BUFFER]   (BUFFER default 524288)
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const bool reserve = argc > 1 && std::strcmp(argv[1], "--reserve") == 0;
  const int first = reserve ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr, "usage: floor [--reserve] BYTES [BUFFER]\n");
    return 2;
  }
  uint64_t left = std::strtoull(argv[first], nullptr, 10);
  const size_t size = argc > first + 1 ? std::strtoull(argv[first + 1], nullptr, 10) : 524288;
  std::vector<char> buffer(size);
  for (size_t i = 0; i < size; ++i) buffer[i] = i % 64 == 63 ? '\n' : ' ';
  const int fd = open("floor.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
#if defined(__linux__)
  if (reserve && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(left)) != 0) return 1;
#else
  if (reserve) return 1;
#endif
  while (left > 0) {
    const size_t part = left < size ? left : size;
    const ssize_t n = write(fd, buffer.data(), part);
    if (n <= 0) return 1;
    left -= static_cast<uint64_t>(n);
  }
  return close(fd) == 0 ? 0 : 1;
}
