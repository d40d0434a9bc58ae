#include "driver/options.h"

#include <cstdlib>
#include <cstring>

#include "driver/sentence.h"
#include "platform/fatal_error.h"

#ifndef VORNEL_VERSION
#error "VORNEL_VERSION is set by the build from the project's version"
#endif

namespace vornel {
namespace {

// An interrupt while the answer waits to be written (a pipe nobody reads) ends the process by
// it, as the shell expects, with nothing more said: it is no failure to write.
void endAnswerInterrupted(FileHandle, uint32_t) {
  platform.endInterrupted(platform.pendingInterrupt());
}

[[noreturn]] void answer(const char* text) {
  interruptedOperation = endAnswerInterrupted;
  const Status written =
      platform.writeStandardOutput(text, static_cast<uint32_t>(std::strlen(text)));
  if (written.error != dos::ok) fatalError(written, locOptionText);
  platform.endProcess(0);
  std::_Exit(0);  // an end-of-process service that returned
}

// The ways users type the two questions; on Windows and DOS "/?" too.
constexpr const char* helpSpellings[] = {"--help", "-h",
#if defined(_WIN32) || defined(VORNEL_DOS)
                                         "/?",
#endif
                                         nullptr};
constexpr const char* versionSpellings[] = {"--version", "-V", nullptr};

// The comparison is exact and minds case: "-V" asks for the version, "-v" is an ignored argument.
// The loop stops only at the null entry, so each list must keep it last.
bool isSpelling(const char* argument, const char* const* spellings) {
  for (; *spellings != nullptr; ++spellings) {
    if (std::strcmp(argument, *spellings) == 0) return true;
  }
  return false;
}

}  // namespace

// Where the rest is told: the manual page, or on Windows and DOS the README that comes with the
// program.
#if defined(VORNEL_DOS)
#define VORNEL_MORE_TEXT "More in README.TXT.\n"
#define VORNEL_HELP_SPELLINGS "-h, /?"
#elif defined(_WIN32)
#define VORNEL_MORE_TEXT "More in README.txt.\n"
#define VORNEL_HELP_SPELLINGS "-h, /?"
#else
#define VORNEL_MORE_TEXT "More in the manual page: vornel(1).\n"
// Padded to the six characters of "-h, /?", so that both descriptions in the help text start in
// the same column.
#define VORNEL_HELP_SPELLINGS "-h    "
#endif

// One literal joined from its pieces at compile time, so the range 3 to 18 and the file sizes in
// it are fixed text: they do not follow minVertexCount and maxVertexCount and must be edited with
// them.
const char* helpText() {
  return "Usage: vornel [--help | --version]\n"
         "\n"
         "Lists every triangulation of a convex polygon with vertices numbered 1 to N.\n"
         "Reads N, a whole number from 3 to 18, from the file vornel.in in the current\n"
         "folder and writes the file vornel.out there: the number of triangulations,\n"
         "then one line per triangulation naming its diagonals. Prints the seconds the\n"
         "run took. 18 is the largest N: the count is computed from C(2N-4, N-2), which\n"
         "at N = 19, C(34, 17) = 2333606220, no longer fits a signed 32-bit integer.\n"
         "Any other argument is ignored: N is always read from vornel.in.\n"
         "\n"
         "Size of vornel.out: N = 13: 4.6 MB, 14: 17.8 MB, 15: 69.6 MB, 16: 272 MB,\n"
         "17: 1.07 GB, 18: 4.17 GB.\n"
         "\n"
         "Exit status: 0 after a run that worked. A failure prints\n"
         "\"Runtime error NNN at SSSS:TTTT.\" on standard output, a sentence on standard\n"
         "error, and exits with the error number NNN:\n"
         "  2 vornel.in not found          8 not enough memory\n"
         "  3 path not found              12 invalid file access\n"
         "  4 too many open files        100 disk read error\n"
         "  5 access denied              101 disk write error (disk full)\n"
         "  6 invalid handle             106 N is no whole number of 32 bits\n"
         "                               201 N is out of range\n"
         "                               202 stack overflow\n"
         "\n"
         "  --help, " VORNEL_HELP_SPELLINGS
         "  show this text and exit\n"
         "  --version, -V   show the version and exit\n"
         "\n" VORNEL_MORE_TEXT;
}

// VORNEL_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
const char* versionText() {
  return "vornel " VORNEL_VERSION "\n";
}

void handleArguments(int argc, const char* const* argv) {
  int ignored = 0;
  const char* first = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (isSpelling(argv[i], helpSpellings)) answer(helpText());
    if (isSpelling(argv[i], versionSpellings)) answer(versionText());
    if (first == nullptr) first = argv[i];
    ++ignored;
  }
  if (ignored == 0) return;
  Sentence text{};
  addText(text, ignored == 1 ? "vornel: the argument " : "vornel: the arguments ");
  addQuoted(text, first, static_cast<uint32_t>(std::strlen(first)), false);
  if (ignored > 1) {
    addText(text, " and ");
    addNumber(text, static_cast<uint32_t>(ignored - 1));
    addText(text, " more");
  }
  addText(text, ignored == 1 ? " is" : " are");
  addText(text, " ignored: N is read from vornel.in\n");
  platform.writeDiagnostic(text.text, text.length);
}

}  // namespace vornel
