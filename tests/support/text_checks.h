// Checks on listing text shared by the tests: its lines, and its digest.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

// The lines of `text`, each without its line end (carriage return, line feed); text after the
// last line end, if any, is not a line.
std::vector<std::string> splitLines(const std::string& text);

// The listing lines an interrupted run's sentence says vornel.out holds, of `listingLines`;
// -1 when it says nothing of them.
long linesSaid(const std::string& diagnostics, long listingLines);

// The SHA-256 digest of `bytes`, in lower-case hexadecimal.
std::string sha256Hex(const std::string& bytes);

}  // namespace testing_support
