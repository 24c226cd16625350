#include <sys/stat.h>

#include "class/class_driver.h"
#include "class/class_stop.h"
#include "common/platform.h"
#ifdef ZORBI_WITH_SERVE
#include "web/serve_command.h"
#endif

int main(int argc, char** argv) {
  // A closed standard output is noted before the null device takes its place.
  struct stat output;
  if (::fstat(1, &output) != 0) zorbi::NoteClosedOutput();
  zorbi::EnsureStandardStreams();
#ifdef ZORBI_WITH_SERVE
  return zorbi::RunClassTool(argc, argv, zorbi::kWebCommands);
#else
  return zorbi::RunClassTool(argc, argv);
#endif
}
