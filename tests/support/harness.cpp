#include "harness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "driver/program_run.h"
#include "enumeration/enum_state.h"
#include "plain_listing.h"
#include "platform/platform.h"

namespace testing_support {

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vornel-test-XXXXXX";
  char* made = mkdtemp(pattern.data());
  path_ = made != nullptr ? made : "";
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Folders made read-only by a test still go.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(file(name), std::ios::binary) << bytes;
}

std::optional<std::string> ScratchFolder::read(const std::string& name) const {
  // Only a regular file is read: a link to a device or a folder counts as no file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file(name), error))) {
    return std::nullopt;
  }
  std::ifstream in(file(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

RunResult collect(const ScratchFolder& folder, int waitStatus, const std::string& consolePath,
                  const std::string& errorPath) {
  RunResult result;
  if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) result.signal = WTERMSIG(waitStatus);
  result.console = slurp(consolePath);
  result.diagnostics = slurp(errorPath);
  result.output = folder.read("vornel.out");
  result.folder = folder.path();
  std::remove(consolePath.c_str());
  std::remove(errorPath.c_str());
  return result;
}

}  // namespace

RunResult runInChild(const ScratchFolder& folder, const std::function<void()>& setup) {
  const std::string consolePath = folder.path() + ".console";
  const std::string errorPath = folder.path() + ".errors";
  pid_t child = fork();
  if (child == 0) {
    int console = open(consolePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errors = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(console, 1);
    dup2(errors, 2);
    close(console);
    close(errors);
    if (chdir(folder.path().c_str()) != 0) _exit(250);
    alarm(60);  // a run that hangs ends by a signal, which the tests report
    std::memset(&vornel::state, 0, sizeof vornel::state);  // as at a program's start
    vornel::platform = vornel::posixPlatform();
    vornel::preparePlatform();
    if (setup) setup();
    vornel::runProgram();
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  return collect(folder, waitStatus, consolePath, errorPath);
}

RunResult runWithInput(const ScratchFolder& folder, const std::optional<std::string>& input,
                       const std::function<void()>& setup) {
  if (input) folder.write("vornel.in", *input);
  return runInChild(folder, setup);
}

RunResult runBinary(const ScratchFolder& folder, const std::string& shellPrefix,
                    const std::string& redirections, const std::string& arguments,
                    const std::string& launcher) {
  const std::string consolePath = folder.path() + ".console";
  const std::string errorPath = folder.path() + ".errors";
  // The prefix (a ulimit, say) applies to the program alone, not to the tools around it.
  std::string script = "cd '" + folder.path() + "' && exec timeout -s KILL 120 sh -c '" +
                       shellPrefix + " exec " + launcher + " \"$0\" \"$@\"' " + VORNEL_BINARY +
                       " " + arguments + " >'" + consolePath + "' 2>'" + errorPath + "' " +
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
  return collect(folder, waitStatus, consolePath, errorPath);
}

std::string inFolder(const std::string& text, const std::string& folder) {
  std::string result = text;
  const std::string mark = "{folder}";
  for (size_t at = result.find(mark); at != std::string::npos; at = result.find(mark, at)) {
    result.replace(at, mark.size(), folder);
    at += folder.size();
  }
  return result;
}

const std::string& referenceListing(int n) {
  static std::map<int, std::string> cache;
  auto found = cache.find(n);
  if (found == cache.end()) found = cache.emplace(n, reference::plainListingText(n)).first;
  return found->second;
}

}  // namespace testing_support
