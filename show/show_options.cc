#include "show/show_options.h"

#include <string_view>

#include "common/upper_case_text.h"

namespace zorbi {
namespace {

// Switches that chose display hardware; a text screen has nothing to choose.
constexpr std::string_view kHardwareSwitches[] = {"CGA", "EGA", "VGA", "PAR", "OAK",
                                                  "ATI", "TRI", "TNG", "VSA"};

// Five digits allow a wait of over a day; more is surely a typing error.
constexpr int kMaximumWaitDigits = 5;

// "W" followed by 1 to kMaximumWaitDigits decimal digits.
std::optional<int> WaitSeconds(std::string_view name) {
  if (name.size() < 2 || name.size() > 1 + kMaximumWaitDigits || name[0] != 'W') return std::nullopt;
  int seconds = 0;
  for (char digit : name.substr(1)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    seconds = seconds * 10 + (digit - '0');
  }
  return seconds;
}

// Applies one switch (its name upper-cased, without the slash); false when unknown.
bool ApplySwitch(const std::string& name, ShowOptions& options) {
  for (std::string_view hardware : kHardwareSwitches) {
    if (name == hardware) return true;
  }
  if (std::optional<int> seconds = WaitSeconds(name)) {
    options.wait_seconds = seconds;
  } else if (name == "KEY") {
    options.key_only = true;
  } else if (name == "HER") {
    options.ascii = true;
  } else if (name == "FAD") {
    options.fade_in = true;
  } else if (name == "DIS") {
    options.leave_on_screen = true;
  } else if (name == "VER") {
    options.action = ShowOptions::Action::kVersion;
  } else if (name == "?") {
    options.action = ShowOptions::Action::kHelp;
  } else {
    return false;
  }
  return true;
}

// Why an argument that looks like a switch was not taken.
std::string DescribeRejected(const std::string& argument) {
  std::string upper = UpperCaseText(argument);
  if (upper == "/W") return "the switch /W needs the seconds to wait, as in /W5";
  if (upper.starts_with("/W") && upper.find_first_not_of("0123456789", 2) == std::string::npos) {
    return "the wait " + argument + " is too long (at most " + std::to_string(kMaximumWaitDigits) +
           " digits of seconds)";
  }
  return "unknown switch " + argument;
}

}  // namespace

ParsedShowOptions ParseShowOptions(const std::vector<std::string>& arguments) {
  ParsedShowOptions parsed;
  ShowOptions& options = parsed.options;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      options.action = ShowOptions::Action::kHelp;
    } else if (argument == "--version") {
      options.action = ShowOptions::Action::kVersion;
    } else if (argument.size() >= 2 && argument[0] == '/' && ApplySwitch(UpperCaseText(argument.substr(1)), options)) {
      continue;
    } else if (argument.size() >= 2 && (argument[0] == '/' || argument[0] == '-')) {
      parsed.error = DescribeRejected(argument);
      return parsed;
    } else {
      parsed.error = "unexpected argument \"" + argument + "\" (switches begin with /)";
      return parsed;
    }
  }
  return parsed;
}

}  // namespace zorbi
