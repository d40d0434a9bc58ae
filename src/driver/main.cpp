#include "driver/program_run.h"
#include "platform/platform.h"

int main() {
  vornel::preparePlatform();
  vornel::runProgram();
}
