#include "class/class_stop.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "class/class_folder.h"
#include "common/failure_stop.h"
#include "common/platform.h"
#include "common/write_all.h"

namespace zorbi {

void Tell(std::string_view message) {
  WriteAll(STDERR_FILENO, "zorbi-class: " + std::string(message) + "\n");
}

void StopRefused(std::string_view message) {
  Tell(message);
  std::exit(kExitRefused);
}

void StopUsage(std::string_view command, std::string_view message) {
  Tell(message);
  std::string help = command.empty() ? "zorbi-class --help" : "zorbi-class " + std::string(command) + " --help";
  WriteAll(STDERR_FILENO, "Try '" + help + "'.\n");
  std::exit(kExitUsage);
}

namespace {

bool output_closed = false;

[[noreturn]] void StopLostOutput(int error, uint16_t operation) {
  StopWithFileError(FailureCodeForHostError(error, "standard output"), {kStandardOutput, operation},
                    "standard output", HostErrorText(error));
}

}  // namespace

void NoteClosedOutput() { output_closed = true; }

void WriteOutput(std::string_view text) {
  if (output_closed) StopLostOutput(EBADF, kOpWriteLine);
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) StopLostOutput(n < 0 ? errno : ENOSPC, kOpWriteLine);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void FinishOutput() {
  if (output_closed) StopLostOutput(EBADF, kOpClose);
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR) StopLostOutput(errno, kOpClose);
}

}  // namespace zorbi
