// How zorbi-class tells the teacher what it refused, and how it ends then.
#pragma once

#include <string_view>

namespace zorbi {

// Exit codes of zorbi-class beside the failure codes of the file operations.
inline constexpr int kExitRefused = 1;  // the input was refused, or some of it was left out
inline constexpr int kExitUsage = 64;   // the command line was not understood (apart from the failure codes)

// "zorbi-class: <message>" on standard error.
void Tell(std::string_view message);

// Tells `message` and ends with kExitRefused.
[[noreturn]] void StopRefused(std::string_view message);

// Tells `message` and where the usage is found, and ends with kExitUsage.
[[noreturn]] void StopUsage(std::string_view command, std::string_view message);

// Writes `text` to standard output; output that is lost (a full disk, a
// closed output) ends the program with the failure code of the host's error
// and a line on standard error.
void WriteOutput(std::string_view text);
// Closes standard output, its last error reported as by WriteOutput.
void FinishOutput();
// Called first thing when standard output was closed at the start: the null
// device that stands in for it takes no output of the program's.
void NoteClosedOutput();

}  // namespace zorbi
