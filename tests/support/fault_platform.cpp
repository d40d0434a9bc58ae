#include "fault_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testing_support {
namespace {

vornel::PlatformOps real;
Fault planned;
CallCounts counts;

bool failsNow(Op op) {
  int n = ++counts.calls[static_cast<int>(op)];
  const bool fails = planned.call != 0 && planned.op == op && planned.call == n;
  if (fails) vornel::noteErrorCause(planned.error, planned.cause);
  return fails;
}

vornel::DosError openRead(const char* name, vornel::FileHandle* handle) {
  return failsNow(Op::openRead) ? planned.error : real.openRead(name, handle);
}
vornel::DosError createWrite(const char* name, vornel::FileHandle* handle) {
  if (!failsNow(Op::createWrite)) return real.createWrite(name, handle);
  vornel::createRefusal = planned.refusal;
  return planned.error;
}
vornel::DosError readFile(vornel::FileHandle h, char* buffer, uint32_t size, uint32_t* got) {
  return failsNow(Op::readFile) ? planned.error : real.readFile(h, buffer, size, got);
}
vornel::DosError writeFile(vornel::FileHandle h, const char* data, uint32_t size) {
  if (failsNow(Op::writeFile)) return planned.error;
  vornel::DosError error = real.writeFile(h, data, size);
  if (error == 0) counts.bytesWritten += size;
  return error;
}
vornel::DosError closeFile(vornel::FileHandle h) {
  if (failsNow(Op::closeFile)) {
    real.closeFile(h);
    return planned.error;
  }
  return real.closeFile(h);
}
vornel::DosError writeConsole(const char* data, uint32_t size) {
  return failsNow(Op::writeConsole) ? planned.error : real.writeConsole(data, size);
}

int pendingInterrupt() {
  const int look = ++counts.calls[static_cast<int>(Op::pendingInterrupt)];
  if (planned.call != 0 && planned.op == Op::pendingInterrupt && look >= planned.call) {
    return planned.error;
  }
  return real.pendingInterrupt();
}

void endProcess(int status) {
  std::string text;
  for (int c : counts.calls) text += std::to_string(c) + " ";
  text += std::to_string(counts.bytesWritten) + "\n";
  leaveText("calls.txt", text);
  real.endProcess(status);
}

}  // namespace

void installFaults(Fault fault) {
  real = vornel::platform;
  planned = fault;
  counts = CallCounts{};
  vornel::platform.openRead = openRead;
  vornel::platform.createWrite = createWrite;
  vornel::platform.readFile = readFile;
  vornel::platform.writeFile = writeFile;
  vornel::platform.closeFile = closeFile;
  vornel::platform.writeConsole = writeConsole;
  vornel::platform.endProcess = endProcess;
  vornel::platform.pendingInterrupt = pendingInterrupt;
}

void leaveText(const char* name, const std::string& text) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  (void)!write(fd, text.data(), text.size());
  close(fd);
}

CallCounts readCallCounts(const char* folder) {
  CallCounts result;
  std::string path = std::string(folder) + "/calls.txt";
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return result;
  for (int& c : result.calls) {
    if (std::fscanf(file, "%d", &c) != 1) break;
  }
  unsigned long long bytes = 0;
  if (std::fscanf(file, "%llu", &bytes) == 1) result.bytesWritten = bytes;
  std::fclose(file);
  return result;
}

}  // namespace testing_support
