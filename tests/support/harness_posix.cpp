// Running the program on a POSIX system: in a forked child, or as the built binary.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/program_run.h"
#include "enumeration/enum_state.h"
#include "harness.h"
#include "platform/platform.h"

#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace testing_support {
namespace {

RunResult collect(const ScratchFolder& folder, int waitStatus,
                  const std::string& standardOutputPath, const std::string& errorPath) {
  RunResult result;
  if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) result.signal = WTERMSIG(waitStatus);
  result.standardOutput = slurp(standardOutputPath);
  result.diagnostics = slurp(errorPath);
  result.output = folder.read("vornel.out");
  result.folder = folder.path();
  std::remove(standardOutputPath.c_str());
  std::remove(errorPath.c_str());
  return result;
}

}  // namespace

RunResult runInChild(const ScratchFolder& folder, const std::function<void()>& setup) {
  const std::string standardOutputPath = folder.path() + ".stdout";
  const std::string errorPath = folder.path() + ".errors";
  pid_t child = fork();
  if (child == 0) {
    int standardOutput = open(standardOutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errors = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(standardOutput, 1);
    dup2(errors, 2);
    close(standardOutput);
    close(errors);
    if (chdir(folder.path().c_str()) != 0) _exit(250);
    alarm(60);  // a run that hangs ends by a signal, which the tests report
    std::memset(&vornel::state, 0, sizeof vornel::state);  // as at a program's start
    vornel::platform = vornel::systemPlatform();
    vornel::preparePlatform();
    if (setup) setup();
    vornel::runProgram();
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  return collect(folder, waitStatus, standardOutputPath, errorPath);
}

RunResult runWithInput(const ScratchFolder& folder, const std::optional<std::string>& input,
                       const std::function<void()>& setup) {
  // An empty string still writes an empty vornel.in; only a missing value leaves the folder as it
  // is.
  if (input) folder.write("vornel.in", *input);
  return runInChild(folder, setup);
}

RunResult runBinary(const ScratchFolder& folder, const std::string& shellPrefix,
                    const std::string& redirections, const std::string& arguments,
                    const std::string& launcher) {
  const std::string standardOutputPath = folder.path() + ".stdout";
  const std::string errorPath = folder.path() + ".errors";
  // The prefix (a ulimit, say) applies to the program alone, not to the tools around it.
  std::string script = "cd '" + folder.path() + "' && exec timeout -s KILL 120 sh -c '" +
                       shellPrefix + " exec " + launcher + " \"$0\" \"$@\"' " + VORNEL_BINARY +
                       " " + arguments + " >'" + standardOutputPath + "' 2>'" + errorPath + "' " +
                       redirections;
  pid_t child = fork();
  if (child == 0) {
    // A user's shell hands the program only the three standard handles.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  return collect(folder, waitStatus, standardOutputPath, errorPath);
}

bool straceWorks() {
  return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

std::string expand(std::string text, const std::string& folder) {
  for (size_t at; (at = text.find("FOLDER")) != std::string::npos;) text.replace(at, 6, folder);
  for (size_t at; (at = text.find("PID")) != std::string::npos;) {
    text.replace(at, 3, std::to_string(getpid()));
  }
  return text;
}

bool onExt4(const ScratchFolder& folder) {
#if defined(__linux__)
  struct statfs fileSystem;
  return statfs(folder.path().c_str(), &fileSystem) == 0 && fileSystem.f_type == EXT4_SUPER_MAGIC;
#else
  (void)folder;
  return false;
#endif
}

bool holdsSpacePastEnd(const ScratchFolder& folder) {
  struct stat info;
  if (stat(folder.file("vornel.out").c_str(), &info) != 0) return false;
  return static_cast<uint64_t>(info.st_blocks) * 512 > static_cast<uint64_t>(info.st_size) + 65536;
}

RunResult runUnderStrace(const ScratchFolder& folder, const std::string& options, bool* injected,
                         const std::string& redirections) {
  const std::string log = folder.path() + ".strace";
  RunResult result =
      runBinary(folder, "", redirections, "", "strace -f -qq -o " + log + " " + options);
  // strace marks each call it failed or changed: `write(4, ...) = -1 ENOSPC (...) (INJECTED)`.
  *injected = slurp(log).find("(INJECTED)") != std::string::npos;
  std::remove(log.c_str());
  return result;
}

RunResult runBinaryIn(const ScratchFolder& folder, const std::string& subfolder) {
  makeSubfolder(folder, subfolder);
  // The prefix runs after the outer cd, so the name is relative to `folder`. The result's `output`
  // is still read from `folder` itself.
  return runBinary(folder, "cd '" + subfolder + "';");
}

// The caller must wait for the returned process, or it stays behind as a zombie once it ends.
int startQuietBinary(const ScratchFolder& folder) {
  pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    if (chdir(folder.path().c_str()) != 0) _exit(127);
    execl(VORNEL_BINARY, VORNEL_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

RunResult runBinaryIntoStream(const ScratchFolder& folder, Stream stream) {
  const std::string errorPath = folder.path() + ".errors";
  int ends[2];
  const int made = stream == Stream::pipe ? pipe(ends) : socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
  if (made != 0) return RunResult{};
  pid_t child = fork();
  if (child == 0) {
    const int errors = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(ends[1], 1);
    dup2(errors, 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    if (chdir(folder.path().c_str()) != 0) _exit(127);
    alarm(60);
    execl(VORNEL_BINARY, VORNEL_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  std::string standardOutput;
  char block[4096];
  ssize_t n;
  while ((n = read(ends[0], block, sizeof block)) > 0) standardOutput.append(block, n);
  close(ends[0]);
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  const std::string standardOutputPath = folder.path() + ".stdout";
  std::FILE* file = std::fopen(standardOutputPath.c_str(), "wb");
  if (file != nullptr) {
    std::fwrite(standardOutput.data(), 1, standardOutput.size(), file);
    std::fclose(file);
  }
  return collect(folder, waitStatus, standardOutputPath, errorPath);
}

int startBinary(const ScratchFolder& folder) {
  const std::string standardOutputPath = folder.path() + ".stdout";
  const std::string errorPath = folder.path() + ".errors";
  pid_t child = fork();
  if (child == 0) {
    const int standardOutput = open(standardOutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(standardOutput, 1);
    dup2(errors, 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    for (int interrupt : {SIGINT, SIGTERM, SIGHUP}) signal(interrupt, SIG_DFL);
    if (chdir(folder.path().c_str()) != 0) _exit(127);
    alarm(60);
    execl(VORNEL_BINARY, VORNEL_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

RunResult awaitBinary(const ScratchFolder& folder, int process) {
  int waitStatus = 0;
  waitpid(process, &waitStatus, 0);
  return collect(folder, waitStatus, folder.path() + ".stdout", folder.path() + ".errors");
}

std::string runUntilCountLine(const ScratchFolder& folder) {
  const pid_t child = startQuietBinary(folder);
  // Looked at every millisecond for up to two minutes.
  const timespec pause{0, 1000000};
  std::string line;
  bool ended = false;
  for (int looks = 0; looks < 120000 && line.empty() && !ended; ++looks) {
    // Asked before the file is read: a program that writes its line and ends between the two steps
    // still has that line picked up.
    ended = waitpid(child, nullptr, WNOHANG) == child;
    line = firstLine(folder);
    if (line.empty() && !ended) nanosleep(&pause, nullptr);
  }
  // A child that has ended was already reaped in the loop, and its process id may belong to
  // another process by now, so it must not be signalled.
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  return line;
}

}  // namespace testing_support
