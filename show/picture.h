// The picture as the lines of a text screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "show/character_set.h"

namespace zorbi {

// The picture rows, then the caption centred on the last row of the screen;
// kScreenRows lines in all, none wider than kScreenColumns, no line ends.
std::vector<std::string> PictureLines(CharacterSet characters);

// `utf8` with every character of the drawing replaced by its one-column
// ASCII stand-in; ASCII passes unchanged.
std::string AsciiStandIn(std::string_view utf8);

// Columns that `utf8` takes on the screen: one per character.
std::size_t ScreenColumns(std::string_view utf8);

}  // namespace zorbi
