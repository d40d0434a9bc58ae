// What a C library would bring on DOS, where there is none: the memory and string functions the
// compiler and the program call, the 64-bit divisions an i386 has no instruction for, the end
// of the process, and the arguments split out of the command tail.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* to, const void* from, size_t size) {
  void* const result = to;
  asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
  return result;
}

void* memmove(void* to, const void* from, size_t size) {
  if (to <= from || static_cast<const char*>(from) + size <= to) return memcpy(to, from, size);
  // Overlapping, the destination higher: copied from the end down.
  char* last = static_cast<char*>(to) + size - 1;
  const char* lastFrom = static_cast<const char*>(from) + size - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(last), "+S"(lastFrom), "+c"(size) : : "memory");
  return to;
}

void* memset(void* to, int value, size_t size) {
  void* const result = to;
  asm volatile("rep stosb" : "+D"(to), "+c"(size) : "a"(value) : "memory");
  return result;
}

int memcmp(const void* a, const void* b, size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < size; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* data, int byte, size_t size) {
  const auto* at = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    if (at[i] == static_cast<unsigned char>(byte)) return const_cast<unsigned char*>(at + i);
  }
  return nullptr;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

int strcmp(const char* a, const char* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// Shift and subtract, a bit at a time: the quotient of `n` by `d` (not 0), the remainder in
// `*rest`. Only the report's and the estimates' arithmetic divide 64-bit numbers.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* rest) {
  uint64_t quotient = 0;
  uint64_t remainder = 0;
  for (int bit = 63; bit >= 0; --bit) {
    remainder = (remainder << 1) | ((n >> bit) & 1);
    if (remainder >= d) {
      remainder -= d;
      quotient |= uint64_t{1} << bit;
    }
  }
  if (rest != nullptr) *rest = remainder;
  return quotient;
}

uint64_t __udivdi3(uint64_t n, uint64_t d) {
  return __udivmoddi4(n, d, nullptr);
}

uint64_t __umoddi3(uint64_t n, uint64_t d) {
  uint64_t rest = 0;
  __udivmoddi4(n, d, &rest);
  return rest;
}

// Signed: truncated toward zero, the remainder with the dividend's sign, as C++ has it.
int64_t __divdi3(int64_t n, int64_t d) {
  const uint64_t q =
      __udivmoddi4(n < 0 ? -static_cast<uint64_t>(n) : static_cast<uint64_t>(n),
                   d < 0 ? -static_cast<uint64_t>(d) : static_cast<uint64_t>(d), nullptr);
  return (n < 0) != (d < 0) ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

int64_t __moddi3(int64_t n, int64_t d) {
  uint64_t rest = 0;
  __udivmoddi4(n < 0 ? -static_cast<uint64_t>(n) : static_cast<uint64_t>(n),
               d < 0 ? -static_cast<uint64_t>(d) : static_cast<uint64_t>(d), &rest);
  return n < 0 ? -static_cast<int64_t>(rest) : static_cast<int64_t>(rest);
}

void dosRestoreInterrupts();

[[noreturn]] void _Exit(int status) {
  dosRestoreInterrupts();
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | (status & 0xFF))));
  __builtin_unreachable();
}

// The command tail as DOS keeps it: its length, then the text, ended by a carriage return.
extern unsigned char dosCommandTail[128];

constexpr int argumentRoom = 16;
char* dosArgumentTable[argumentRoom + 1];
char programName[] = "VORNEL";

// Splits the tail at blanks, in place; the table ends with a null, as main's does.
int dosArgumentCount() {
  unsigned length = dosCommandTail[0];
  if (length > 126) length = 126;
  char* const text = reinterpret_cast<char*>(dosCommandTail + 1);
  text[length] = 0;
  int count = 0;
  dosArgumentTable[count++] = programName;
  unsigned at = 0;
  while (at < length && count < argumentRoom) {
    while (at < length && (text[at] == ' ' || text[at] == '\t')) text[at++] = 0;
    if (at == length) break;
    dosArgumentTable[count++] = text + at;
    while (at < length && text[at] != ' ' && text[at] != '\t') ++at;
  }
  if (at < length) text[at] = 0;
  dosArgumentTable[count] = nullptr;
  return count;
}

}  // extern "C"
