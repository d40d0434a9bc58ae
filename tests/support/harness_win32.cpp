// Running the built program on Windows: started directly, its standard output and error going
// to files, its working folder the scratch folder.
#include <windows.h>

#include <cstdio>
#include <string>

#include "harness.h"

namespace testing_support {
namespace {

// A file the child writes as its standard output or error, emptied or appended to.
HANDLE inheritableFile(const std::string& path, bool append = false) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::wstring wide(const std::string& text, UINT codePage) {
  std::wstring result(text.size(), L'\0');
  result.resize(static_cast<size_t>(
      MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(),
                          static_cast<int>(result.size()))));
  return result;
}

// Starts the program in `folder` (the scratch folder's path, then perhaps a UTF-8 name below
// it); null when it could not be started.
HANDLE startBinary(const std::wstring& folder, const std::string& arguments, HANDLE standardOutput,
                   HANDLE errors) {
  std::string command = std::string("\"") + VORNEL_BINARY + "\"";
  if (!arguments.empty()) command += " " + arguments;
  std::wstring commandLine = wide(command, CP_ACP);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = standardOutput;
  startup.hStdError = errors;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      folder.c_str(), &startup, &started)) {
    return nullptr;
  }
  CloseHandle(started.hThread);
  return started.hProcess;
}

// Ends a program that is still running and waits until it is gone.
void endBinary(HANDLE process) {
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 255);
  WaitForSingleObject(process, INFINITE);
}

RunResult runIn(const ScratchFolder& folder, const std::wstring& where,
                const std::string& arguments, const std::string& redirections) {
  RunResult result;
  result.folder = folder.path();
  // Of the redirections only standard output into a file of the folder is done here, as a
  // shell does it: ">name" empties the file, ">>name" appends to it.
  const bool append = redirections.starts_with(">>");
  const bool intoFile = append || redirections.starts_with(">");
  if (!redirections.empty() && !intoFile) {
    result.diagnostics = "no shell on Windows: prefixes, redirections and launchers are POSIX's";
    return result;
  }
  const std::string standardOutputPath =
      intoFile ? folder.file(redirections.substr(append ? 2 : 1)) : folder.path() + ".stdout";
  const std::string errorPath = folder.path() + ".errors";
  const HANDLE standardOutput = inheritableFile(standardOutputPath, append);
  const HANDLE errors = inheritableFile(errorPath);
  const HANDLE process = startBinary(where, arguments, standardOutput, errors);
  const DWORD startError = process == nullptr ? GetLastError() : 0;
  CloseHandle(standardOutput);
  CloseHandle(errors);
  if (process != nullptr) {
    // A run that hangs is ended after two minutes, and its status stays -1.
    if (WaitForSingleObject(process, 120000) == WAIT_OBJECT_0) {
      DWORD status = 0;
      if (GetExitCodeProcess(process, &status)) result.status = static_cast<int>(status);
    }
    endBinary(process);
    CloseHandle(process);
  }
  if (!intoFile) result.standardOutput = slurp(standardOutputPath);
  result.diagnostics = slurp(errorPath);
  if (process == nullptr) result.diagnostics = "not started: error " + std::to_string(startError);
  result.output = folder.read("vornel.out");
  if (!intoFile) std::remove(standardOutputPath.c_str());
  std::remove(errorPath.c_str());
  return result;
}

}  // namespace

RunResult runBinary(const ScratchFolder& folder, const std::string& shellPrefix,
                    const std::string& redirections, const std::string& arguments,
                    const std::string& launcher) {
  if (!shellPrefix.empty() || !launcher.empty()) {
    RunResult result;
    result.folder = folder.path();
    result.diagnostics = "no shell on Windows: prefixes, redirections and launchers are POSIX's";
    return result;
  }
  return runIn(folder, wide(folder.path(), CP_ACP), arguments, redirections);
}

RunResult runBinaryIn(const ScratchFolder& folder, const std::string& subfolder) {
  makeSubfolder(folder, subfolder);
  return runIn(folder, wide(folder.path(), CP_ACP) + L"\\" + wide(subfolder, CP_UTF8), "", "");
}

std::string runUntilCountLine(const ScratchFolder& folder) {
  const HANDLE nowhere = inheritableFile("NUL");
  const HANDLE process = startBinary(wide(folder.path(), CP_ACP), "", nowhere, nowhere);
  CloseHandle(nowhere);
  if (process == nullptr) return std::string();
  // Looked at every millisecond or so for up to two minutes.
  std::string line;
  bool ended = false;
  for (int looks = 0; looks < 120000 && line.empty() && !ended; ++looks) {
    ended = WaitForSingleObject(process, 1) == WAIT_OBJECT_0;
    line = firstLine(folder);
  }
  endBinary(process);
  CloseHandle(process);
  return line;
}

}  // namespace testing_support
