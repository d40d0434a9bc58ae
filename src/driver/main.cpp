/*
 * Prepares the platform, settles the arguments, then runs the listing.
 */
#include "driver/options.h"
#include "driver/program_run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  vornel::preparePlatform();
  vornel::handleArguments(argc, argv);
  vornel::runProgram();
}
