#include "memory_file.h"

namespace testing_support {

std::string& MemoryFile::bytes() {
  static std::string written;
  return written;
}

MemoryFile::MemoryFile() : saved_(vornel::platform) {
  bytes().clear();
  vornel::platform.createWrite = [](const char*, vornel::FileHandle* handle) {
    *handle = 7;
    return vornel::Status{};
  };
  vornel::platform.writeFile = [](vornel::FileHandle, const char* data, uint32_t size) {
    bytes().append(data, size);
    return vornel::Status{};
  };
  vornel::platform.closeFile = [](vornel::FileHandle) { return vornel::Status{}; };
  vornel::platform.reserveSpace = [](vornel::FileHandle, uint64_t) {
    return vornel::Reservation::notHere;
  };
  vornel::platform.releaseSpace = [](vornel::FileHandle) {};
}

MemoryFile::~MemoryFile() {
  vornel::platform = saved_;
}

}  // namespace testing_support
