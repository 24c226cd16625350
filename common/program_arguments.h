// The program's arguments as UTF-8 text, in the form main receives them, so
// that the drivers read them as they read argv. One implementation of
// HostArguments per platform.
#pragma once

#include <string>
#include <vector>

namespace zorbi {

// The words that the host hands to main, the program's name first, as
// UTF-8: on POSIX the bytes as they are (a raw byte that is no UTF-8 stays
// as it is); on Windows made from the wide command line, split as the C
// library splits it for main, so that no letter outside the system's code
// page is lost or replaced.
std::vector<std::string> HostArguments(int argc, char** argv);

class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;

  int argc() const { return static_cast<int>(texts_.size()); }
  // Null-terminated as main's argv; valid as long as this object.
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

}  // namespace zorbi
