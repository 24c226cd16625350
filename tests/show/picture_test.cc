/*
 * Checks the picture in both character sets: its size, its caption and labels, and that the ASCII
 * form matches the UTF-8 form column for column. PictureLines supplies the finished rows and
 * ScreenColumns their width, which in UTF-8 can differ from the byte count. AsciiStandIn is also
 * tried by itself on short strings.
 */
#include "show/picture.h"

#include <gtest/gtest.h>

#include "show/picture_art.h"

namespace zorbi {
namespace {

TEST(Picture, FillsTheScreenWithTheCaptionOnTheBottomRow) {
  for (CharacterSet characters : {CharacterSet::kUtf8, CharacterSet::kAscii}) {
    std::vector<std::string> lines = PictureLines(characters);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kScreenRows));
    for (const std::string& line : lines) {
      EXPECT_LE(ScreenColumns(line), static_cast<std::size_t>(kScreenColumns)) << line;
      // A control character would move the cursor or steer the terminal, and the width check above
      // would no longer describe the row.
      EXPECT_EQ(line.find_first_of("\r\n\t\x1b"), std::string::npos) << line;
    }
    EXPECT_NE(lines.back().find("Stisknete ENTER"), std::string::npos);
  }
}

TEST(Picture, AsciiFormKeepsTheShapeOfTheDrawing) {
  std::vector<std::string> utf8 = PictureLines(CharacterSet::kUtf8);
  std::vector<std::string> ascii = PictureLines(CharacterSet::kAscii);
  ASSERT_EQ(utf8.size(), ascii.size());
  for (std::size_t row = 0; row < utf8.size(); ++row) {
    // An ASCII row has one byte per column, so its size is compared with columns, not with the
    // bytes of the UTF-8 row.
    EXPECT_EQ(ascii[row].size(), ScreenColumns(utf8[row])) << "row " << row;
    for (char byte : ascii[row]) {
      EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "row " << row << ": " << ascii[row];
    }
    // No character of the drawing is without a stand-in.
    EXPECT_EQ(ascii[row].find('?'), std::string::npos) << "row " << row << ": " << ascii[row];
    // Blanks stay where they were, so nothing moves.
    for (std::size_t column = 0, byte = 0; byte < utf8[row].size(); ++column) {
      EXPECT_EQ(utf8[row][byte] == ' ', ascii[row][column] == ' ') << "row " << row << " column " << column;
      // Steps over continuation bytes, whose top bits are 10: "─" is E2 94 80, so byte moves on by
      // three while column moves by one.
      do ++byte; while (byte < utf8[row].size() && (static_cast<unsigned char>(utf8[row][byte]) & 0xC0) == 0x80);
    }
  }
}

TEST(Picture, LabelsEveryQuantity) {
  std::string utf8, ascii;
  for (const std::string& line : PictureLines(CharacterSet::kUtf8)) utf8 += line + "\n";
  for (const std::string& line : PictureLines(CharacterSet::kAscii)) ascii += line + "\n";
  // The blanks around l and U ask for a letter standing alone, not one inside a word.
  for (const char* label : {"a1", "a2", "a3", " l ", " U ", "ε1, γ1", "ε2, γ2", "┄", "┆"}) {
    EXPECT_NE(utf8.find(label), std::string::npos) << label;
  }
  for (const char* label : {"a1", "a2", "a3", " l ", " U ", "e1, g1", "e2, g2"}) {
    EXPECT_NE(ascii.find(label), std::string::npos) << label;
  }
}

TEST(Picture, AsciiStandInsOfSingleCharacters) {
  struct Case {
    const char* utf8;
    const char* ascii;
  };
  const Case kCases[] = {
      {"─│┄┆", "-|.:"},  {"╭╮╰╯", "..''"}, {"┌┐└┘├┤┬┴┼", "+++++++++"},
      {"►◄▼·", "><v."},  {"εγ", "eg"},     {"a1 = U", "a1 = U"},
      {"č", "?"},  // not part of the drawing: one column, visibly wrong
  };
  for (const Case& c : kCases) EXPECT_EQ(AsciiStandIn(c.utf8), c.ascii) << c.utf8;
}

}  // namespace
}  // namespace zorbi
