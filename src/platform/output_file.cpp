#include "platform/output_file.h"

#include <cstring>

namespace vornel {

DosError outputCreate(OutputFile& file, const char* name) {
  file.used = 0;
  return platform.createWrite(name, &file.handle);
}

DosError outputFlush(OutputFile& file) {
  if (file.used == 0) return dos::ok;
  DosError error = platform.writeFile(file.handle, file.buffer, file.used);
  file.used = 0;
  return error;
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
