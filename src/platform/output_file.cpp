#include "platform/output_file.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vornel {

namespace {

// Copies whole cache lines to a cache-line boundary without reading them into the cache first.
void copyPastCache(char* to, const char* from, uint32_t size) {
#if defined(__SSE2__)
  if (reinterpret_cast<uintptr_t>(to) % cacheLine == 0) {
    auto* out = reinterpret_cast<__m128i*>(to);
    const auto* in = reinterpret_cast<const __m128i*>(from);
    for (uint32_t line = 0; line < size / cacheLine; ++line, in += 4, out += 4) {
      const __m128i a = _mm_load_si128(in), b = _mm_load_si128(in + 1);
      const __m128i c = _mm_load_si128(in + 2), d = _mm_load_si128(in + 3);
      _mm_stream_si128(out, a);
      _mm_stream_si128(out + 1, b);
      _mm_stream_si128(out + 2, c);
      _mm_stream_si128(out + 3, d);
    }
    return;
  }
#endif
  std::memcpy(to, from, size);
}

// Everything staged into the buffer, and the buffer's bytes visible to every processor.
void settleStage(OutputFile& file) {
  if (file.staged > 0) outputMoveStage(file, true);
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

void outputMoveStage(OutputFile& file, bool all) {
  char* to = file.buffer + file.used;
  const uint32_t whole = file.staged / cacheLine * cacheLine;
  copyPastCache(to, file.stage, whole);
  const uint32_t moved = all ? file.staged : whole;
  std::memcpy(to + whole, file.stage + whole, moved - whole);
  file.used += moved;
  file.staged -= moved;
  std::memmove(file.stage, file.stage + moved, file.staged);
}

DosError outputCreate(OutputFile& file, const char* name) {
  file.used = 0;
  file.staged = 0;
  file.fill = outputBufferSize;
  file.handing = false;
  file.throughStage = false;
  file.turn = 0;
  file.buffer = file.space[0];
  return platform.createWrite(name, &file.handle);
}

void outputExpect(OutputFile& file, uint64_t bytes) {
  file.fill = bytes <= smallOutput ? smallFill : outputBufferSize;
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
