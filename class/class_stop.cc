/*
 * Carries refusals as thrown values and writes the program's messages and output. StopRefused and
 * StopUsage throw a Refusal, which TellRefusal later prints through Tell; lost standard output
 * instead ends in StopLostOutput, which does not return.
 */
#include "class/class_stop.h"

#include "class/class_folder.h"
#include "common/failure_stop.h"
#include "common/platform.h"
#include "common/standard_output.h"
#include "common/write_all.h"

namespace zorbi {
namespace {

constexpr int kStandardError = 2;

[[noreturn]] void StopLostOutput(int error, uint16_t operation) {
  StopWithFileError(FailureCodeForHostError(error, "standard output"), {kStandardOutput, operation},
                    "standard output", HostErrorText(error));
}

}  // namespace

std::string ShownOnTerminal(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  // The byte is made unsigned first, as a negative char would pass for a control byte. Escape
  // (0x1B) becomes \x1b and a line feed \x0a, so a message stays on one line; bytes from 0x80 on
  // pass unchanged, which keeps UTF-8 readable.
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown.append("\\x").push_back(kHex[byte >> 4]);
      shown.push_back(kHex[byte & 15]);
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

void Tell(std::string_view message) {
  // Standard error is where a lost line has nobody left to report to.
  WriteAll(kStandardError, "zorbi-class: " + ShownOnTerminal(message) + "\n");
}

void TellRefusal(const Refusal& refusal) {
  Tell(refusal.message);
  if (!refusal.usage_hint.empty()) WriteAll(kStandardError, "Try '" + refusal.usage_hint + "'.\n");
}

void StopRefused(std::string_view message) { throw Refusal{kExitRefused, std::string(message), {}}; }

void StopUsage(std::string_view command, std::string_view message) {
  // For the command "grade" the hint is "zorbi-class grade --help".
  std::string help = command.empty() ? "zorbi-class --help" : "zorbi-class " + std::string(command) + " --help";
  throw Refusal{kExitUsage, std::string(message), std::move(help)};
}

void WriteOutput(std::string_view text) {
  if (int error = WriteStandardOutput(text)) StopLostOutput(error, kOpWriteLine);
}

void FinishOutput() {
  // Closing can bring up an error that no earlier write reported, so this belongs after the last
  // WriteOutput.
  if (int error = CloseStandardOutput()) StopLostOutput(error, kOpClose);
}

}  // namespace zorbi
