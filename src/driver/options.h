// The command line. The run takes no arguments: --help (-h) and --version (-V) answer and end the
// process before any file is opened; any other argument is ignored, and a sentence says so.
#pragma once

namespace vornel {

// The text of --help and of --version.
const char* helpText();
const char* versionText();

// Returns when the run is to go on.
void handleArguments(int argc, const char* const* argv);

}  // namespace vornel
