#include "platform/output_file.h"

#include <cstring>

namespace vornel {

namespace {

// The place in the buffer of the file's next multiple of the part after what it has been
// handed, the buffer taken to begin at that offset: the part's end.
char* partEnd(OutputFile& file) {
  return file.buffer + (file.part - file.handedOver % file.part);
}

DosError handOver(OutputFile& file, uint32_t size) {
  file.handedOver += size;
  return platform.writeFile(file.handle, file.buffer, size);
}

}  // namespace

DosError outputCreate(OutputFile& file, const char* name) {
  file.next = file.buffer;
  file.part = outputBufferSize;
  file.cutRest = 0;
  file.handedOver = 0;
  file.limit = partEnd(file);
  return platform.createWrite(name, &file.handle);
}

void outputExpect(OutputFile& file, uint64_t bytes) {
  file.part = bytes <= smallOutput ? smallFill : outputBufferSize;
  file.limit = partEnd(file);
  // Without room for all, what was reserved is given back and the bytes go as plain writes.
  if (platform.reserveSpace(file.handle, file.handedOver + bytes) == Reservation::failed) {
    platform.releaseSpace(file.handle);
  }
}

DosError outputFlush(OutputFile& file) {
  const auto size = static_cast<uint32_t>(file.next - file.buffer);
  if (size == 0) return dos::ok;
  file.next = file.buffer;
  file.cutRest = 0;
  const DosError error = handOver(file, size);
  file.limit = partEnd(file);
  return error;
}

DosError outputHandOver(OutputFile& file) {
  const auto size = static_cast<uint32_t>(file.limit - file.buffer);
  const DosError error = handOver(file, size);
  // The line cut at the limit: at most a line, from anywhere in the buffer's first part.
  const auto rest = static_cast<uint32_t>(file.next - file.limit);
  std::memmove(file.buffer, file.limit, rest);
  file.next = file.buffer + rest;
  file.cutRest = rest;
  file.limit = partEnd(file);
  return error;
}

DosError outputEndCutLine(OutputFile& file) {
  file.next = file.buffer + file.cutRest;  // the lines after it are dropped
  return outputFlush(file);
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
