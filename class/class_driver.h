// zorbi-class: the class tool's subcommands.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorbi {

// A command that a library above the class brings (the web server's), so
// that the class library does not depend on it.
struct ExtraCommand {
  std::string_view name;
  std::string_view usage;  // its lines in the command list
  int (*run)(const std::vector<std::string>& arguments);
};

// One whole zorbi-class run; returns the exit code.
int RunClassTool(int argc, char** argv, std::span<const ExtraCommand> extra = {});

}  // namespace zorbi
