/*
 * Compares argument 1 with the two options and sends the matching text through one writer, which
 * either delivers all of it or ends the program. A true result therefore means the text was
 * written.
 */
#include "common/information_option.h"

#include <string>

#include "common/failure_stop.h"
#include "common/platform.h"
#include "common/text_file.h"
#include "common/version.h"

namespace zorbi {

bool PrintInformationIfAsked(const CommandLine& command_line, std::string_view program, std::string_view usage) {
  const std::string first = command_line.Argument(1);
  if (first == "--help") {
    WriteInformation(program, usage);
    return true;
  }
  if (first == "--version") {
    WriteInformation(program, VersionLine(program));
    return true;
  }
  return false;
}

void WriteInformation(std::string_view program, std::string_view text) {
  HostFile output;
  int error = StandardOutput(&output);
  // A standard output closed at the start never gets here: the null device in its place would take
  // the text without an error.
  if (error == 0) error = WriteToFile(output, text.data(), text.size());
  if (error == 0) return;
  // Asked before the program's own context is set.
  SetStopContext({std::string(program), {}, false});
  // On POSIX that closed output gives EBADF, which the error table does not list, so the code is
  // kGeneralFailure.
  StopWithFileError(FailureCodeForHostError(error, "standard output"), {kStandardOutputSegment, kOpWriteLine},
                    "standard output", HostErrorText(error));
}

std::string VersionLine(std::string_view program) { return std::string(program) + " " + kVersion + "\n"; }

}  // namespace zorbi
