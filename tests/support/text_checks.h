// Checks on listing text shared by the tests: its lines, and its digest.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

// The lines of `text`, each without its line end (carriage return, line feed); text after the
// last line end, if any, is not a line.
std::vector<std::string> splitLines(const std::string& text);

// The SHA-256 digest of `bytes`, in lower-case hexadecimal.
std::string sha256Hex(const std::string& bytes);

}  // namespace testing_support
