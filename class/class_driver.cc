#include "class/class_driver.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_stop.h"
#include "class/export_command.h"
#include "class/grade_command.h"
#include "class/new_command.h"
#include "class/show_command.h"
#include "common/failure_stop.h"
#include "common/information_option.h"
#include "common/platform.h"
#include "generator/extended.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-class COMMAND [ARGUMENTS]\n"
    "Makes and grades the capacitor assignments of a whole class.\n"
    "\n"
    "Commands:\n"
    "  new ROSTER CLASSDIR       every student's sheet and key from a roster\n"
    "  grade CLASSDIR [RETURNED ...]\n"
    "                            the protocols of the returned sheets, grades.csv,\n"
    "                            results.csv and report.html\n"
    "  show [PROTOCOL]           a protocol on the screen, wrong lines marked\n"
    "  export CLASSDIR --format moodle|canvas|csv [--out FILE]\n"
    "                            the grades as a learning platform imports them\n";
constexpr std::string_view kUsageEnd =
    "\n"
    "'zorbi-class COMMAND --help' tells more about each.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// The command named first, with the arguments behind it.
int RunCommand(const std::string& command, const std::vector<std::string>& arguments,
               std::span<const ExtraCommand> extra) {
  if (command == "--help" || command == "help") {
    WriteOutput(kUsage);
    for (const ExtraCommand& more : extra) WriteOutput(more.usage);
    WriteOutput(kUsageEnd);
    FinishOutput();
    return 0;
  }
  // --version behind a command, as behind the program's name (--help first,
  // where both are given, as each command takes it).
  const auto help = std::find(arguments.begin(), arguments.end(), "--help");
  if (command == "--version" || std::find(arguments.begin(), help, "--version") != help) {
    WriteOutput(VersionLine("zorbi-class"));
    FinishOutput();
    return 0;
  }
  if (command == "new") return RunNewCommand(arguments);
  if (command == "grade") return RunGradeCommand(arguments);
  if (command == "show") return RunShowCommand(arguments);
  if (command == "export") return RunExportCommand(arguments);
  for (const ExtraCommand& more : extra)
    if (command == more.name) return more.run(arguments);
  StopUsage("", "unknown command '" + command + "'; the commands are new, grade, show and export");
}

}  // namespace

int RunClassTool(int argc, char** argv, std::span<const ExtraCommand> extra) {
  // Every student's files are opened and closed in turn, their buffers each time.
  KeepFreedMemory();
  // The assignments of `new` are computed as zorbi-gen computes them.
  PrepareExtendedArithmetic();
  // A failed file operation's line on standard error names the program.
  SetStopContext({"zorbi-class", {}, false});
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    if (arguments.empty()) StopUsage("", "needs a command: new, grade or show");
    const std::string command = arguments.front();
    arguments.erase(arguments.begin());
    return RunCommand(command, arguments, extra);
  } catch (const Refusal& refusal) {
    TellRefusal(refusal);
    return refusal.exit_code;
  }
}

}  // namespace zorbi
