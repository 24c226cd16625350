/*
 * Prints a protocol line by line with its wrong results set off, then a count. RunShowCommand
 * settles the arguments and the path before it opens the file; in the reading loop, no line counts
 * as a result until a marker line has gone by. ScreenText filters the file's text before the
 * command adds its own mark and escape sequences, which would otherwise be replaced too.
 */
#include "class/show_command.h"

#include <string_view>

#include "checker/protocol_line.h"
#include "class/class_folder.h"
#include "class/class_stop.h"
#include "class/utf8_text.h"
#include "common/text_file.h"
#include "common/platform.h"
#include "show/character_set.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-class show [PROTOCOL]\n"
    "Shows a protocol (default zorbi_p.txt in the current folder) as people can read\n"
    "it: each wrong result behind a full block (# when the terminal is not UTF-8),\n"
    "highlighted on a terminal, and a closing line with the count of marked results.\n"
    "The file itself stays as zorbi-check wrote it.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

constexpr std::string_view kHighlight = "\x1b[1;7m";
constexpr std::string_view kPlain = "\x1b[0m";

// A line of the file made safe for the screen: no control character reaches
// the terminal (a student's text could hold escape sequences), and bytes the
// terminal cannot show become "?" or U+FFFD.
std::string ScreenText(std::string_view line, bool utf8) {
  std::string text;
  for (char c : line) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text.push_back(c == '\t' ? '\t' : '?');
    } else if (byte >= 0x80 && !utf8) {
      text.push_back('?');
    } else {
      text.push_back(c);
    }
  }
  // The bytes from 0x80 on were let through one by one, so whether they form whole characters can
  // only be told on the finished text.
  return utf8 ? ValidUtf8(text) : text;
}

}  // namespace

int RunShowCommand(const std::vector<std::string>& arguments) {
  std::string path = "zorbi_p.txt";
  int given = 0;
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      WriteOutput(kUsage);
      FinishOutput();
      return 0;
    }
    // A lone "-" is taken as a path.
    if (argument.size() > 1 && argument[0] == '-') StopUsage("show", "unknown option " + argument);
    path = argument;
    ++given;
  }
  // Counted behind the loop, so --help after two paths still shows the help.
  if (given > 1) StopUsage("show", "shows one protocol at a time");
  if (IsDirectory(path)) StopRefused(path + ": a folder, not a protocol (give the protocol's file, zorbi_p.txt)");
  if (!IsRegularFile(path)) StopRefused(path + ": no such protocol (zorbi-check writes zorbi_p.txt)");

  const bool utf8 = DetectCharacterSet() == CharacterSet::kUtf8;
  const bool terminal = IsTerminal(1);
  const std::string mark = utf8 ? "\xE2\x96\x88" : "#";
  TextReader protocol(path, kShownProtocolFile);
  protocol.Open();
  bool in_results = false;
  int results = 0;
  int marked = 0;
  std::string screen;
  while (!protocol.AtEnd()) {
    std::string line = protocol.ReadLine();
    bool is_marked = in_results && !line.empty() && line.front() == wrong_mark;
    bool is_marker = ContainsMarkerProbe(line);
    // A marker line without the wrong mark is no result; a marked line is one even if it contains
    // a marker. Blank lines count as well.
    if (in_results && !(is_marker && !is_marked)) ++results;
    if (is_marked) {
      ++marked;
      std::string text = mark + ScreenText(std::string_view(line).substr(1), utf8);
      // The highlight ends before the line does, so it cannot run on into the next line.
      screen += terminal ? std::string(kHighlight) + text + std::string(kPlain) : text;
    } else {
      screen += ScreenText(line, utf8);
    }
    screen += "\n";
    // Set only after the counting above, so the first marker line is not itself a result.
    if (is_marker) in_results = true;
    // Written out in pieces, so a long protocol is not held in memory whole.
    if (screen.size() > 64 * 1024) {
      WriteOutput(screen);
      screen.clear();
    }
  }
  protocol.Close();
  screen += std::to_string(marked) + " of " + std::to_string(results) + " results marked wrong\n";
  WriteOutput(screen);
  FinishOutput();
  return 0;
}

}  // namespace zorbi
