// An output file in memory: while one of these lives, the platform's create, write and close
// calls keep what is written to any file in one string, for tests of the bytes that reach a
// file. Every other operation stays the system's.
#pragma once
#include <string>

#include "platform/platform.h"

namespace testing_support {

class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Everything written so far, in order.
  static std::string& bytes();

 private:
  vornel::PlatformOps saved_;
};

}  // namespace testing_support
