/*
 * Runs the display program from the command line to the exit code. A rejected command line, help
 * and version are settled before the terminal is touched. After that the picture becomes a list of
 * lines, printed once when input or output is no terminal, or else shown under a TerminalSession
 * whose destructor gives the terminal back on each return path.
 */
#include "show/show_driver.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/information_option.h"
#include "common/platform.h"
#include "show/character_set.h"
#include "show/picture.h"
#include "show/screen_output.h"
#include "show/show_options.h"
#include "show/show_usage.h"

namespace zorbi {
namespace {

constexpr int kBadCommandLine = 2;
// About a second for the whole picture.
constexpr std::chrono::milliseconds kRevealStep{40};

// Draws the picture on the terminal and waits as the options say.
void ShowOnTerminal(const std::vector<std::string>& lines, const ShowOptions& options) {
  // Built before the first drawing; with /DIS it stays off the alternate screen, whose contents
  // would vanish on leaving.
  TerminalSession session(STDIN_FILENO, STDOUT_FILENO, options.leave_on_screen);
  auto redraw_after_stop = [&lines] {
    if (TerminalSession::TakeRedrawRequest()) DrawScreen(STDOUT_FILENO, lines);
  };
  // A redraw during the reveal puts up the whole picture at once; the remaining rows are then
  // drawn over themselves.
  if (options.fade_in) {
    ClearScreen(STDOUT_FILENO);
    for (std::size_t row = 0; row < lines.size(); ++row) {
      DrawScreenRow(STDOUT_FILENO, lines, row);
      // A key during the reveal ends the display as it would afterwards.
      if (WaitForKey(STDIN_FILENO, kRevealStep, redraw_after_stop) != WaitOutcome::kTimeLimit) return;
    }
  } else {
    DrawScreen(STDOUT_FILENO, lines);
  }
  if (options.leave_on_screen) {
    PrintLines(STDOUT_FILENO, {""});  // the shell's prompt goes below the caption
    return;
  }
  std::optional<std::chrono::milliseconds> limit;
  // /KEY wins over /Wnn, and without either the limit stays empty; /W0 gives a limit of zero, not
  // an empty one.
  if (options.wait_seconds && !options.key_only) limit = std::chrono::seconds(*options.wait_seconds);
  WaitForKey(STDIN_FILENO, limit, redraw_after_stop);
}

}  // namespace

int RunShow(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ParsedShowOptions parsed = ParseShowOptions(arguments);
  if (parsed.error) {
    std::fprintf(stderr, "zorbi-show: %s\nTry 'zorbi-show --help'.\n", parsed.error->c_str());
    return kBadCommandLine;
  }
  const ShowOptions& options = parsed.options;
  if (options.action == ShowOptions::Action::kHelp) {
    WriteInformation("zorbi-show", ShowUsageText());
    return 0;
  }
  if (options.action == ShowOptions::Action::kVersion) {
    WriteInformation("zorbi-show", VersionLine("zorbi-show"));
    return 0;
  }

  CharacterSet characters = options.ascii ? CharacterSet::kAscii : DetectCharacterSet();
  std::vector<std::string> lines = PictureLines(characters);
  if (!IsTerminal(STDIN_FILENO) || !IsTerminal(STDOUT_FILENO)) {
    PrintLines(STDOUT_FILENO, lines);
    return 0;
  }
  ShowOnTerminal(lines, options);
  return 0;
}

}  // namespace zorbi
