#include "class/class_driver.h"
#include "common/platform.h"
#include "common/standard_output.h"
#include "common/program_arguments.h"

int main(int argc, char** argv) {
  // A closed standard output is noted before the null device takes its place.
  zorbi::NoteStandardOutputAtStart();
  zorbi::EnsureStandardStreams();
  zorbi::ProgramArguments arguments(argc, argv);
  return zorbi::RunClassTool(arguments.argc(), arguments.argv());
}
