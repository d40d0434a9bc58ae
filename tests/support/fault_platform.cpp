#include "fault_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testing_support {
namespace {

vornel::PlatformOps real;
Fault plannedFaults[2];
// Overwritten by the next failsNow, so a wrapper must use it before another counted call.
const Fault* failing;  // the fault of the call being made, if it fails
CallCounts counts;

bool failsNow(Op op) {
  int n = ++counts.calls[static_cast<int>(op)];
  failing = nullptr;
  for (const Fault& fault : plannedFaults) {
    if (fault.call != 0 && fault.op == op && fault.call == n) failing = &fault;
  }
  return failing != nullptr;
}

// The failing call's status, as a mapping gives it: the number with its cause (and for
// createWrite its refusal).
vornel::Status failed() {
  return vornel::Status{failing->error, failing->cause, failing->refusal};
}

vornel::Status openRead(const char* name, vornel::FileHandle* handle) {
  return failsNow(Op::openRead) ? failed() : real.openRead(name, handle);
}
vornel::Status createWrite(const char* name, vornel::FileHandle* handle) {
  return failsNow(Op::createWrite) ? failed() : real.createWrite(name, handle);
}
vornel::Status readFile(vornel::FileHandle h, char* buffer, uint32_t size, uint32_t* got) {
  return failsNow(Op::readFile) ? failed() : real.readFile(h, buffer, size, got);
}
vornel::Status writeFile(vornel::FileHandle h, const char* data, uint32_t size) {
  if (failsNow(Op::writeFile)) return failed();
  const vornel::Status written = real.writeFile(h, data, size);
  if (written.error == vornel::dos::ok) counts.bytesWritten += size;
  return written;
}
vornel::Status closeFile(vornel::FileHandle h) {
  if (failsNow(Op::closeFile)) {
    real.closeFile(h);
    return failed();
  }
  return real.closeFile(h);
}
vornel::Status writeStandardOutput(const char* data, uint32_t size) {
  return failsNow(Op::writeStandardOutput) ? failed() : real.writeStandardOutput(data, size);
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
  // An interrupt stays pending, hence `>=`: with `call` 2 the first look goes to the real
  // operation, and looks 2, 3 and later report it.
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
  // One number for each Op in enum order, then the bytes written, all on one line.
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
  vornel::platform.writeStandardOutput = writeStandardOutput;
  vornel::platform.endProcess = endProcess;
  vornel::platform.pendingInterrupt = pendingInterrupt;
  vornel::platform.reserveSpace = reserveSpace;
  vornel::platform.releaseSpace = releaseSpace;
}

// A relative name lands in the process's current folder; if the file cannot be opened, nothing is
// left.
void leaveText(const char* name, const std::string& text) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  (void)!write(fd, text.data(), text.size());
  close(fd);
}

// Without the file, or past the point where it breaks off, the numbers stay 0.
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
