/*
 * Reports failures with unbuffered writes and, for the two stop functions, ends the process. The
 * failure line goes to standard output first; a file error then adds its cause, hints and a
 * further line on standard error. What those lines say beyond their arguments comes from two
 * settings held in function-local statics, so a program sets them before a failure can need them.
 * NoteOnFile uses the same form but returns.
 */
#include "common/failure_stop.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <utility>

#include "common/platform.h"
#include "common/write_all.h"

namespace zorbi {
namespace {

// Built on first use, so a stop before SetStopContext finds an empty context and merely leaves the
// program name out.
StopContext& Context() {
  static StopContext context;
  return context;
}

void WriteFailureLine(int code, FailureSite site) {
  // Large enough for any int code: the longest line has 41 characters, so the length stays within
  // the buffer. Code 2 prints as 002.
  char line[64];
  int length = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", code,
                             static_cast<unsigned>(site.segment), static_cast<unsigned>(site.offset));
  // Standard output may itself be broken; there is nothing left to report to then.
  WriteAll(STDOUT_FILENO, std::string_view(line, static_cast<std::size_t>(length)));
}

// Needs a prefix that is not empty; Hints tests for that first.
bool EndsWithSeparator(const std::string& prefix) { return prefix.back() == '/' || prefix.back() == '\\'; }

std::function<std::string(const std::string&, int)>& FurtherLine() {
  static std::function<std::string(const std::string&, int)> further_line;
  return further_line;
}

std::string Hints(const std::string& path) {
  std::string hints;
  for (const std::string& prefix : Context().prefixes) {
    // The file system is asked last, after the cheap tests. With the folder "out/cls" as prefix
    // and "out/clsa.txt" as path, the hint proposes "out/cls/".
    if (prefix.empty() || EndsWithSeparator(prefix) || !path.starts_with(prefix) || !IsDirectory(prefix)) continue;
    hints += "; hint: " + prefix + " is a folder, and a folder needs its closing slash (" + prefix + "/)";
    // One prefix hint is enough, so the first that fits ends the search.
    break;
  }
  if (Context().more_than_four_words)
    hints += "; hint: the command line has more than four words, so a password with a blank in it was split at"
             " the blank (give XXX to type it at the prompt)";
  return hints;
}

}  // namespace

void StopWithError(int code, FailureSite site) {
  WriteFailureLine(code, site);
  EndProgramAtOnce(code);
}

void SetStopContext(StopContext context) { Context() = std::move(context); }

void SetFurtherStopLine(std::function<std::string(const std::string& path, int code)> further_line) {
  FurtherLine() = std::move(further_line);
}

void StopWithFileError(int code, FailureSite site, const std::string& path, const std::string& cause) {
  // Written before the hints are made, so the failure line does not depend on their file system
  // check or on the further-line function.
  WriteFailureLine(code, site);
  std::string line;
  if (!Context().program.empty()) line = Context().program + ": ";
  line += path + ": " + cause + Hints(path) + "\n";
  // An unset function would throw when called, so it is tested first.
  if (FurtherLine()) {
    if (const std::string further = FurtherLine()(path, code); !further.empty())
      line += (Context().program.empty() ? "" : Context().program + ": ") + further + "\n";
  }
  WriteAll(STDERR_FILENO, line);
  EndProgramAtOnce(code);
}

void NoteOnFile(const std::string& path, const std::string& note) {
  std::string line;
  if (!Context().program.empty()) line = Context().program + ": ";
  line += path + ": " + note + "\n";
  WriteAll(STDERR_FILENO, line);  // a lost standard error leaves the run as it is
}

}  // namespace zorbi
