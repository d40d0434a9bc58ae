#include "platform/output_file.h"

#include <cstring>

namespace vornel {

DosError outputCreate(OutputFile& file, const char* name) {
  file.used = 0;
  file.fill = outputBufferSize;
  file.handing = false;
  file.turn = 0;
  file.buffer = file.space[0];
  return platform.createWrite(name, &file.handle);
}

void outputExpect(OutputFile& file, uint64_t bytes) {
  file.fill = bytes <= smallOutput ? smallFill : outputBufferSize;
}

DosError outputFlush(OutputFile& file) {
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
  if (file.used == 0) return dos::ok;
  // The next buffer was handed over writesInFlight turns ago: this call waits for it if need be.
  DosError error = platform.beginWrite(file.handle, file.buffer, file.used);
  if (error != dos::ok) return error;
  file.handing = true;
  file.turn = static_cast<uint8_t>((file.turn + 1) % outputBuffers);
  file.buffer = file.space[file.turn];
  file.used = 0;
  return dos::ok;
}

DosError outputWrite(OutputFile& file, const char* data, uint32_t size) {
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
