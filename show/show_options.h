// The command line of the display program: its switches and what they ask for.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorbi {

struct ShowOptions {
  enum class Action { kShow, kHelp, kVersion };
  Action action = Action::kShow;
  std::optional<int> wait_seconds;  // /Wnn: end after nn seconds unless a key comes first
  bool key_only = false;            // /KEY: only a key ends the display, /Wnn is ignored
  bool ascii = false;               // /HER: plain ASCII characters, whatever the locale says
  bool fade_in = false;             // /FAD: reveal the picture row by row
  bool leave_on_screen = false;     // /DIS: draw, do not wait, leave the picture on the screen
};

struct ParsedShowOptions {
  ShowOptions options;
  std::optional<std::string> error;  // set when an argument is not understood
};

// Switches are matched in any letter case; an argument that is no known
// switch makes the whole command line wrong.
ParsedShowOptions ParseShowOptions(const std::vector<std::string>& arguments);

}  // namespace zorbi
