#include "platform/output_file.h"

#include <cstring>

namespace vornel {

namespace {

// The place in the buffer of the file's next multiple of the part after what it has been
// handed, the buffer taken to begin at that offset: the part's end.
char* partEnd(OutputFile& file) {
  return file.buffer + (file.part - file.handedOver % file.part);
}

Status handOver(OutputFile& file, uint32_t size) {
  file.handedOver += size;
  return platform.writeFile(file.handle, file.buffer, size);
}

}  // namespace

Status outputCreate(OutputFile& file, const char* name) {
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

Status outputFlush(OutputFile& file) {
  const auto size = static_cast<uint32_t>(file.next - file.buffer);
  if (size == 0) return Status{};
  file.next = file.buffer;
  file.cutRest = 0;
  const Status written = handOver(file, size);
  file.limit = partEnd(file);
  return written;
}

Status outputHandOver(OutputFile& file) {
  const auto size = static_cast<uint32_t>(file.limit - file.buffer);
  const Status written = handOver(file, size);
  // The line cut at the limit: at most a line, from anywhere in the buffer's first part.
  const auto rest = static_cast<uint32_t>(file.next - file.limit);
  std::memmove(file.buffer, file.limit, rest);
  file.next = file.buffer + rest;
  file.cutRest = rest;
  file.limit = partEnd(file);
  return written;
}

Status outputEndCutLine(OutputFile& file) {
  file.next = file.buffer + file.cutRest;  // the lines after it are dropped
  return outputFlush(file);
}

Status outputWrite(OutputFile& file, const char* data, uint32_t size) {
  while (size > 0) {
    auto room = static_cast<uint32_t>(file.buffer + outputBufferSize - file.next);
    if (room == 0) {
      const Status flushed = outputFlush(file);
      if (flushed.error != dos::ok) return flushed;
      room = outputBufferSize;
    }
    const uint32_t part = size < room ? size : room;
    std::memcpy(file.next, data, part);
    file.next += part;
    data += part;
    size -= part;
  }
  return Status{};
}

Status outputClose(OutputFile& file) {
  const Status flushed = outputFlush(file);
  const Status closed = platform.closeFile(file.handle);
  return flushed.error != dos::ok ? flushed : closed;
}

}  // namespace vornel
