// zorbi-class serve CLASSDIR: the class on the web; zorbi-class codes
// CLASSDIR: every student of the class gets his access code.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "class/class_driver.h"

namespace zorbi {

// `arguments` are those behind the command; return the exit code.
int RunServeCommand(const std::vector<std::string>& arguments);
int RunCodesCommand(const std::vector<std::string>& arguments);

inline constexpr std::array<ExtraCommand, 2> kWebCommands = {{
    {"serve",
     "  serve CLASSDIR [--listen HOST:PORT]\n"
     "                            the class on the web: sheets, answers, marks\n",
     RunServeCommand},
    {"codes", "  codes CLASSDIR            an access code for every student without one\n", RunCodesCommand},
}};

}  // namespace zorbi
