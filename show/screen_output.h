// Putting the picture lines on standard output, as plain text or onto a
// terminal screen.
#pragma once

#include <string>
#include <vector>

namespace zorbi {

// The lines once, each with a line end: for a file or a pipe.
void PrintLines(int output, const std::vector<std::string>& lines);

// Clears the screen and draws the lines from its top left corner; the
// cursor is left on the last line.
void DrawScreen(int output, const std::vector<std::string>& lines);

// Draws row `index` of the lines in its place, for a picture revealed row by row.
void DrawScreenRow(int output, const std::vector<std::string>& lines, std::size_t index);

// Clears the screen of the terminal, for the first row of a reveal.
void ClearScreen(int output);

}  // namespace zorbi
