#include "common/platform.h"
#include "common/program_arguments.h"
#include "checker/checker_driver.h"

int main(int argc, char** argv) {
  // Before anything else: a closed standard stream would be taken by the
  // first file opened, and a failure line would land in that file.
  zorbi::EnsureStandardStreams();
  zorbi::ProgramArguments arguments(argc, argv);
  return zorbi::RunChecker(arguments.argc(), arguments.argv());
}
