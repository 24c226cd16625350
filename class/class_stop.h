// How zorbi-class tells the teacher what it refused, and how a command ends
// then. A refusal unwinds to the command's driver, which tells it and returns
// its exit code: nothing in the class engine ends the process but the failure
// stop of common/, so a caller that goes on (a server) gets it as a value.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

// Exit codes of zorbi-class beside the failure codes of the file operations.
inline constexpr int kExitRefused = 1;  // the input was refused, or some of it was left out
inline constexpr int kExitUsage = 64;   // the command line was not understood (apart from the failure codes)

// What a command refused: the message for the teacher and the exit code.
struct Refusal {
  int exit_code = kExitRefused;
  std::string message;
  std::string usage_hint;  // "zorbi-class grade --help" where the command line was not understood
};

// "zorbi-class: <message>" on standard error, a control byte in it (from a
// file name or a roster, say an escape sequence) shown as \xNN.
void Tell(std::string_view message);
// `text` with every control byte written as \xNN.
std::string ShownOnTerminal(std::string_view text);
// Tells a refusal and, for a command line, where the usage is found.
void TellRefusal(const Refusal& refusal);

// Refuses with `message` and kExitRefused (throws Refusal).
[[noreturn]] void StopRefused(std::string_view message);
// Refuses a command line with `message` and kExitUsage (throws Refusal).
[[noreturn]] void StopUsage(std::string_view command, std::string_view message);

// Writes `text` to standard output; output that is lost (a full disk, a
// closed output) ends the program in the failure stop with the failure code
// of the host's error and a line on standard error.
void WriteOutput(std::string_view text);
// Closes standard output, its last error reported as by WriteOutput.
void FinishOutput();

}  // namespace zorbi
