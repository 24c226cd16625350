// An option of a zorbi-class command that takes a value, written either
// as two arguments ("--lang cs") or as one ("--lang=cs").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorbi {

// The value when arguments[i] is the option `name` (i then moves past a
// value taken from the next argument); none when it is another argument.
// `name` without a value behind it stops the command line of `command` with
// `missing` (StopUsage).
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       std::string_view name, std::string_view command, std::string_view missing);

}  // namespace zorbi
