// Running the program in a scratch folder: in a forked child against the platform table (so
// single operations can be replaced; POSIX only), or as the built binary, under a shell on POSIX
// systems and started directly on Windows.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

struct RunResult {
  int status = -1;                    // exit status, or -1 when the process died by a signal
  int signal = 0;                     // the signal that ended it, if any
  std::string standardOutput;         // standard output
  std::string diagnostics;            // standard error
  std::optional<std::string> output;  // vornel.out, if it exists
  std::string folder;
};

// A fresh folder under the system's temporary folder, removed when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::optional<std::string> read(const std::string& name) const;

 private:
  std::string path_;
};

// POSIX only. Runs the program's run in a forked child inside `folder`; `setup` runs in the
// child first.
// A child still running after a minute is ended by SIGALRM: a hang fails, never sticks.
RunResult runInChild(const ScratchFolder& folder, const std::function<void()>& setup = {});

// Writes vornel.in (unless `input` is empty) and runs the program in a child.
RunResult runWithInput(const ScratchFolder& folder, const std::optional<std::string>& input,
                       const std::function<void()>& setup = {});

// Runs the built binary in `folder` under a time limit: `shellPrefix` (shell commands ending in
// ";") runs just before it, `redirections` are applied after standard output and error, and
// `arguments` (shell words) are its command line and `launcher` (strace and its options, say)
// runs it. On Windows there is no shell: only `arguments` may be given, and of the redirections
// ">name" or ">>name", standard output into a file of the folder.
RunResult runBinary(const ScratchFolder& folder, const std::string& shellPrefix = "",
                    const std::string& redirections = "", const std::string& arguments = "",
                    const std::string& launcher = "");

// Runs the built binary with no arguments in the folder `subfolder` (a UTF-8 name, made first)
// of `folder`.
RunResult runBinaryIn(const ScratchFolder& folder, const std::string& subfolder);

// Runs the built binary in `folder` until vornel.out holds its first line, then ends it: the
// count line is written before the listing begins, so a large N need not run to its end.
// Returns that line without its line end; empty when the program ended without one.
std::string runUntilCountLine(const ScratchFolder& folder);

#ifndef _WIN32
// POSIX only. Whether strace can trace here: a sandbox may forbid it.
bool straceWorks();

// POSIX only. Whether `folder` is on ext4, the file system where the run reserves the
// listing's space ahead (in a build with that service).
bool onExt4(const ScratchFolder& folder);

// POSIX only. Whether vornel.out in `folder` holds space past its end beyond its last block and
// a block of the file system's own records: a reservation not given back.
bool holdsSpacePastEnd(const ScratchFolder& folder);

// POSIX only. Runs the built binary in `folder` under strace with `options`, its filters and
// the faults it injects (each option a shell word, no single quotes), following forks.
// `*injected` tells whether strace injected a fault at all: a filter that names no call the
// program makes on this system (fstat, say, where the system calls statx) injects none.
RunResult runUnderStrace(const ScratchFolder& folder, const std::string& options, bool* injected,
                         const std::string& redirections = "");

// POSIX only. `text` (strace's options, say) with FOLDER standing for `folder` and PID for this
// process's id.
std::string expand(std::string text, const std::string& folder);

// POSIX only. Starts the built binary in `folder`, its standard output and error going nowhere,
// and returns its process id without waiting for it.
int startQuietBinary(const ScratchFolder& folder);

// POSIX only. Starts the built binary in `folder` as runBinary does, with the interrupts at
// their default whatever this process does with them, and returns its process id; awaitBinary
// waits for it (ending it after a minute) and gathers what it left.
int startBinary(const ScratchFolder& folder);
RunResult awaitBinary(const ScratchFolder& folder, int process);

// POSIX only. Runs the built binary in `folder` with standard output one end of a pipe or of a
// socket pair, whose other end this process reads into `standardOutput` to its end.
enum class Stream { pipe, socket };
RunResult runBinaryIntoStream(const ScratchFolder& folder, Stream stream);
#endif

// vornel.out's first line without its line end; empty until the line end is there.
std::string firstLine(const ScratchFolder& folder);

std::string slurp(const std::string& path);

// Makes the folder `subfolder` (a UTF-8 name) in `folder`.
void makeSubfolder(const ScratchFolder& folder, const std::string& subfolder);

// `text` with each "{folder}" replaced by `folder`: the sentences name the run's folder.
std::string inFolder(const std::string& text, const std::string& folder);

// The listing the literal algorithm gives, count line included.
const std::string& referenceListing(int n);

}  // namespace testing_support
