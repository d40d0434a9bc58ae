#include "platform/output_file.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(VORNEL_WIDE_BUILD)
#include <immintrin.h>
#endif

namespace vornel {

namespace {

#if defined(__SSE2__)
// One cache line from `in` to `out`, both aligned to it, past the cache.
inline void streamLine(__m128i* out, const __m128i* in) {
  const __m128i a = _mm_load_si128(in), b = _mm_load_si128(in + 1);
  const __m128i c = _mm_load_si128(in + 2), d = _mm_load_si128(in + 3);
  _mm_stream_si128(out, a);
  _mm_stream_si128(out + 1, b);
  _mm_stream_si128(out + 2, c);
  _mm_stream_si128(out + 3, d);
}
#endif

#if defined(VORNEL_WIDE_BUILD)
// The same with 32-byte pieces, for processors that have them (AVX2): half the steps.
[[gnu::target("avx2")]] void streamLinesWide(char* to, const char* from, uint32_t lines) {
  auto* out = reinterpret_cast<__m256i*>(to);
  const auto* in = reinterpret_cast<const __m256i*>(from);
  for (; lines >= 4; lines -= 4, in += 8, out += 8) {
    for (int i = 0; i < 8; ++i) _mm256_stream_si256(out + i, _mm256_load_si256(in + i));
  }
  for (; lines > 0; --lines, in += 2, out += 2) {
    _mm256_stream_si256(out, _mm256_load_si256(in));
    _mm256_stream_si256(out + 1, _mm256_load_si256(in + 1));
  }
}
#endif

// Copies whole cache lines to a cache-line boundary without reading them into the cache first:
// four at a turn while four are left, the loop's own steps spread over more bytes.
void copyPastCache(char* to, const char* from, uint32_t size) {
#if defined(__SSE2__)
  if (reinterpret_cast<uintptr_t>(to) % cacheLine == 0) {
    uint32_t lines = size / cacheLine;
#if defined(VORNEL_WIDE_BUILD)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
      streamLinesWide(to, from, lines);
      return;
    }
#endif
    auto* out = reinterpret_cast<__m128i*>(to);
    const auto* in = reinterpret_cast<const __m128i*>(from);
    for (; lines >= 4; lines -= 4, in += 16, out += 16) {
      streamLine(out, in);
      streamLine(out + 4, in + 4);
      streamLine(out + 8, in + 8);
      streamLine(out + 12, in + 12);
    }
    for (; lines > 0; --lines, in += 4, out += 4) streamLine(out, in);
    return;
  }
#endif
  std::memcpy(to, from, size);
}

uint32_t stagedBytes(const OutputFile& file) {
  return file.throughStage ? static_cast<uint32_t>(file.next - file.stage) : 0;
}

// Brings `used` up to the lines gathered straight in the buffer.
void takeLines(OutputFile& file) {
  if (!file.throughStage) file.used = static_cast<uint32_t>(file.next - file.buffer);
}

// Places `next` and `limit` after a change to the buffer, the stage or the way lines go.
void placeLines(OutputFile& file) {
  if (file.throughStage) {
    // The stage moves on when it holds stageSize bytes; the buffer is handed over when it and
    // the stage hold more than its part less a line's room.
    const uint32_t part = file.fill - outputLineRoom;
    const uint32_t room = file.used < part ? part - file.used : 0;
    file.limit = file.stage + (room < stageSize - 1 ? room : stageSize - 1);
  } else {
    file.next = file.buffer + file.used;
    file.limit = file.buffer + (file.fill - outputLineRoom);
  }
}

// Moves the stage's whole cache lines, or with `all` everything in it, into the buffer.
void moveStage(OutputFile& file, bool all) {
  const uint32_t staged = stagedBytes(file);
  char* to = file.buffer + file.used;
  const uint32_t whole = staged / cacheLine * cacheLine;
  copyPastCache(to, file.stage, whole);
  const uint32_t moved = all ? staged : whole;
  std::memcpy(to + whole, file.stage + whole, moved - whole);
  file.used += moved;
  std::memmove(file.stage, file.stage + moved, staged - moved);
  file.next = file.stage + (staged - moved);
  placeLines(file);
}

// Everything staged into the buffer, and the buffer's bytes visible to every processor.
void settleStage(OutputFile& file) {
  takeLines(file);
  if (stagedBytes(file) > 0) moveStage(file, true);
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

bool outputLinePast(OutputFile& file) {
  if (!file.throughStage) return true;  // the limit is the buffer's part
  if (stagedBytes(file) >= stageSize) moveStage(file, false);
  return file.used + stagedBytes(file) > file.fill - outputLineRoom;  // either way, the same lines
}

DosError outputCreate(OutputFile& file, const char* name) {
  file.used = 0;
  file.fill = outputBufferSize;
  file.handing = false;
  file.throughStage = false;
  file.turn = 0;
  file.buffer = file.space[0];
  placeLines(file);
  return platform.createWrite(name, &file.handle);
}

void outputExpect(OutputFile& file, uint64_t bytes) {
  takeLines(file);
  file.fill = bytes <= smallOutput ? smallFill : outputBufferSize;
  placeLines(file);
}

DosError outputFlush(OutputFile& file) {
  settleStage(file);
  if (file.handing) {
    file.handing = false;
    DosError error = platform.finishWrite();
    if (error != dos::ok) return error;
  }
  if (file.used == 0) return dos::ok;
  DosError error = platform.writeFile(file.handle, file.buffer, file.used);
  file.used = 0;
  placeLines(file);
  return error;
}

DosError outputHandOver(OutputFile& file) {
  settleStage(file);
  if (file.used == 0) return dos::ok;
  // The next buffer was handed over writesInFlight turns ago: this call waits for it if need be.
  DosError error = platform.beginWrite(file.handle, file.buffer, file.used);
  if (error != dos::ok) return error;
  file.handing = true;
  file.turn = static_cast<uint8_t>((file.turn + 1) % outputBuffers);
  file.buffer = file.space[file.turn];
  file.used = 0;
  // The way is chosen anew with each empty buffer: the first is written before it is known.
  file.throughStage = platform.writesRunBeside();
  if (file.throughStage) file.next = file.stage;  // settled: the stage is empty
  placeLines(file);
  return dos::ok;
}

DosError outputWrite(OutputFile& file, const char* data, uint32_t size) {
  settleStage(file);
  while (size > 0) {
    if (file.used == outputBufferSize) {
      DosError error = outputFlush(file);
      if (error != dos::ok) return error;
    }
    uint32_t room = outputBufferSize - file.used;
    uint32_t part = size < room ? size : room;
    std::memcpy(file.buffer + file.used, data, part);
    file.used += part;
    placeLines(file);  // so that a flush in this loop finds `next` with `used`
    data += part;
    size -= part;
  }
  return dos::ok;
}

DosError outputClose(OutputFile& file) {
  DosError flushed = outputFlush(file);
  DosError closed = platform.closeFile(file.handle);
  return flushed != dos::ok ? flushed : closed;
}

}  // namespace vornel
