#include "platform/output_file.h"

#include <cstring>

namespace vornel {

namespace {

// The limit for parts of `fill` bytes.
char* limitFor(OutputFile& file, uint32_t fill) {
  return file.buffer + (fill - outputLineRoom);
}

}  // namespace

DosError outputCreate(OutputFile& file, const char* name) {
  file.next = file.buffer;
  file.limit = limitFor(file, outputBufferSize);
  return platform.createWrite(name, &file.handle);
}

void outputExpect(OutputFile& file, uint64_t bytes) {
  file.limit = limitFor(file, bytes <= smallOutput ? smallFill : outputBufferSize);
}

DosError outputFlush(OutputFile& file) {
  const auto size = static_cast<uint32_t>(file.next - file.buffer);
  if (size == 0) return dos::ok;
  file.next = file.buffer;
  return platform.writeFile(file.handle, file.buffer, size);
}

DosError outputWrite(OutputFile& file, const char* data, uint32_t size) {
  while (size > 0) {
    auto room = static_cast<uint32_t>(file.buffer + outputBufferSize - file.next);
    if (room == 0) {
      DosError error = outputFlush(file);
      if (error != dos::ok) return error;
      room = outputBufferSize;
    }
    const uint32_t part = size < room ? size : room;
    std::memcpy(file.next, data, part);
    file.next += part;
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
