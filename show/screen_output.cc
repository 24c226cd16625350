/*
 * Sends lines to a file descriptor, either as plain text with line ends or placed on the screen by
 * escape sequences; each function makes a single WriteAll call.
 */
#include "show/screen_output.h"

#include <unistd.h>

#include <string_view>

#include "common/write_all.h"

namespace zorbi {
namespace {

// Terminal rows count from 1, so index 0 goes to row 1. `index` must be below lines.size().
std::string RowAt(const std::vector<std::string>& lines, std::size_t index) {
  return "\x1b[" + std::to_string(index + 1) + ";1H" + lines[index];
}

}  // namespace

void PrintLines(int output, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  WriteAll(output, text);
}

void ClearScreen(int output) { WriteAll(output, "\x1b[H\x1b[2J"); }

// Rows are placed by cursor position, without line ends, so filling the bottom row does not scroll
// the picture.
void DrawScreen(int output, const std::vector<std::string>& lines) {
  std::string text = "\x1b[H\x1b[2J";
  for (std::size_t i = 0; i < lines.size(); ++i) text += RowAt(lines, i);
  WriteAll(output, text);
}

void DrawScreenRow(int output, const std::vector<std::string>& lines, std::size_t index) {
  WriteAll(output, RowAt(lines, index));
}

}  // namespace zorbi
