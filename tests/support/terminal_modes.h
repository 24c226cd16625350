// Comparing terminal modes, for tests that check a terminal is left as it was.
#pragma once

#include <termios.h>

#include <cstring>

namespace zorbi::testing {

// The same input, output, control and local modes and special characters.
inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace zorbi::testing
