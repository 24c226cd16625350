// The password prompt: "Zadej heslo: " and one line typed without echo.
#pragma once

#include <string>

namespace zorbi {

inline constexpr std::size_t kMaxPromptLength = 126;

// On a terminal: clears the screen, shows "Zadej heslo: ", reads key presses
// without echo, clears the screen again; the terminal's modes are restored on
// every way out. Ctrl-C shows ^C and ends the program with code 255.
// Without a terminal: reads one line from `input_fd` under the same character
// rules and writes nothing.
//
// Character rules: bytes from 32 up are taken as they come (at most 126 of
// them; a letter beyond ASCII arrives as its UTF-8 bytes); Backspace (0x08 or
// the terminal's DEL, 0x7F) and Ctrl-S remove the last character, all the
// bytes of a UTF-8 one; Esc and Ctrl-A remove all; CR or LF ends the line;
// other control characters are ignored.
//
// When the input ends or fails before Enter, no password was typed: the
// program ends as by Ctrl-C, with code 255, and says so on standard error.
// Only input that is no terminal and ends after some bytes without a line
// end gives those bytes as the line.
std::string ReadPasswordAtPrompt(int input_fd, int output_fd);

}  // namespace zorbi
