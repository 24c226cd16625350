#include "class/class_driver.h"
#include "common/platform.h"
#include "common/standard_output.h"
#include "common/program_arguments.h"
#ifdef ZORBI_WITH_SERVE
#include "web/serve_command.h"
#endif

int main(int argc, char** argv) {
  // A closed standard output is noted before the null device takes its place.
  zorbi::NoteStandardOutputAtStart();
  zorbi::EnsureStandardStreams();
  zorbi::ProgramArguments arguments(argc, argv);
#ifdef ZORBI_WITH_SERVE
  return zorbi::RunClassTool(arguments.argc(), arguments.argv(), zorbi::kWebCommands);
#else
  return zorbi::RunClassTool(arguments.argc(), arguments.argv());
#endif
}
