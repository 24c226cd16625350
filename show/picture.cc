#include "show/picture.h"

#include <utility>

#include "show/picture_art.h"

namespace zorbi {
namespace {

// Rounded corners belong to the circles and become . and ' so that they stay
// round; square corners and junctions become +. Dashed lines stay told apart
// from solid ones.
constexpr std::pair<std::string_view, char> kStandIns[] = {
    {"─", '-'}, {"│", '|'}, {"┄", '.'}, {"┆", ':'},
    {"╭", '.'}, {"╮", '.'}, {"╰", '\''}, {"╯", '\''},
    {"┌", '+'}, {"┐", '+'}, {"└", '+'}, {"┘", '+'},
    {"├", '+'}, {"┤", '+'}, {"┬", '+'}, {"┴", '+'}, {"┼", '+'},
    {"►", '>'}, {"◄", '<'}, {"▼", 'v'}, {"·", '.'},
    {"ε", 'e'}, {"γ", 'g'},
};

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::size_t ScreenColumns(std::string_view utf8) {
  std::size_t columns = 0;
  for (char byte : utf8) columns += StartsCharacter(byte) ? 1 : 0;
  return columns;
}

std::string AsciiStandIn(std::string_view utf8) {
  std::string ascii;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t length = 1;
    while (i + length < utf8.size() && !StartsCharacter(utf8[i + length])) ++length;
    std::string_view character = utf8.substr(i, length);
    // A multi-byte character missing from the table becomes one '?', so the columns to its right
    // stay in place.
    char replacement = length == 1 ? character[0] : '?';
    for (const auto& [drawn, stand_in] : kStandIns) {
      if (drawn == character) replacement = stand_in;
    }
    ascii += replacement;
    i += length;
  }
  return ascii;
}

std::vector<std::string> PictureLines(CharacterSet characters) {
  std::vector<std::string> lines;
  for (std::string_view row : kPictureRows) {
    lines.push_back(characters == CharacterSet::kUtf8 ? std::string(row) : AsciiStandIn(row));
  }
  while (lines.size() + 1 < static_cast<std::size_t>(kScreenRows)) lines.emplace_back();
  // The caption has 15 characters, so (80 - 15) / 2 = 32 blanks precede it. It must not be longer
  // than the screen is wide, as the subtraction is unsigned.
  std::string caption((kScreenColumns - kPictureCaption.size()) / 2, ' ');
  caption += kPictureCaption;
  lines.push_back(caption);
  return lines;
}

}  // namespace zorbi
