#include "fault_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testing_support {
namespace {

vornel::PlatformOps real;
Fault plannedFaults[2];
const Fault* failing;  // the fault of the call being made, if it fails
CallCounts counts;

bool failsNow(Op op) {
  int n = ++counts.calls[static_cast<int>(op)];
  failing = nullptr;
  for (const Fault& fault : plannedFaults) {
    if (fault.call != 0 && fault.op == op && fault.call == n) failing = &fault;
  }
  if (failing != nullptr) vornel::noteErrorCause(failing->error, failing->cause);
  return failing != nullptr;
}

vornel::DosError openRead(const char* name, vornel::FileHandle* handle) {
  return failsNow(Op::openRead) ? failing->error : real.openRead(name, handle);
}
vornel::DosError createWrite(const char* name, vornel::FileHandle* handle) {
  if (!failsNow(Op::createWrite)) return real.createWrite(name, handle);
  vornel::createRefusal = failing->refusal;
  return failing->error;
}
vornel::DosError readFile(vornel::FileHandle h, char* buffer, uint32_t size, uint32_t* got) {
  return failsNow(Op::readFile) ? failing->error : real.readFile(h, buffer, size, got);
}
vornel::DosError writeFile(vornel::FileHandle h, const char* data, uint32_t size) {
  if (failsNow(Op::writeFile)) return failing->error;
  vornel::DosError error = real.writeFile(h, data, size);
  if (error == 0) counts.bytesWritten += size;
  return error;
}
vornel::DosError closeFile(vornel::FileHandle h) {
  if (failsNow(Op::closeFile)) {
    real.closeFile(h);
    return failing->error;
  }
  return real.closeFile(h);
}
vornel::DosError writeConsole(const char* data, uint32_t size) {
  return failsNow(Op::writeConsole) ? failing->error : real.writeConsole(data, size);
}

vornel::Reservation reserveSpace(vornel::FileHandle h, uint64_t bytes) {
  if (!failsNow(Op::reserveSpace)) return real.reserveSpace(h, bytes);
  if (failing->partial) (void)real.reserveSpace(h, bytes / 2);
  return vornel::Reservation::failed;
}
void releaseSpace(vornel::FileHandle h) {
  ++counts.calls[static_cast<int>(Op::releaseSpace)];
  real.releaseSpace(h);
}

int pendingInterrupt() {
  const int look = ++counts.calls[static_cast<int>(Op::pendingInterrupt)];
  for (const Fault& fault : plannedFaults) {
    if (fault.call != 0 && fault.op == Op::pendingInterrupt && look >= fault.call) {
      return fault.error;
    }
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

void installFaults(Fault fault, Fault also) {
  real = vornel::platform;
  plannedFaults[0] = fault;
  plannedFaults[1] = also;
  counts = CallCounts{};
  vornel::platform.openRead = openRead;
  vornel::platform.createWrite = createWrite;
  vornel::platform.readFile = readFile;
  vornel::platform.writeFile = writeFile;
  vornel::platform.closeFile = closeFile;
  vornel::platform.writeConsole = writeConsole;
  vornel::platform.endProcess = endProcess;
  vornel::platform.pendingInterrupt = pendingInterrupt;
  vornel::platform.reserveSpace = reserveSpace;
  vornel::platform.releaseSpace = releaseSpace;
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
