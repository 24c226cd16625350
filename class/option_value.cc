/*
 * Reads an option's value from either spelling, moving the caller's index only when the value is
 * the next argument.
 */
#include "class/option_value.h"

#include "class/class_stop.h"

namespace zorbi {

std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       std::string_view name, std::string_view command, std::string_view missing) {
  const std::string& argument = arguments[i];
  if (argument == name) {
    if (i + 1 == arguments.size()) StopUsage(command, missing);
    return arguments[++i];
  }
  // "--encodings" is no match for "--encoding", as '=' must follow; "--encoding=" gives an empty
  // value.
  if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=')
    return argument.substr(name.size() + 1);
  return std::nullopt;
}

}  // namespace zorbi
