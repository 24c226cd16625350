/*
 * Writes byte strings to a file and checks how TextReader splits them into lines: where a line
 * ends, what is cut off and where the file counts as ended. ReadAllLines asks AtEnd before each
 * ReadLine, as a caller should. The table's bytes also go to FirstLineOf, so a change to the line
 * rules has to be made for both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_file.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Reads the whole file the way the programs do: while not at end, read a line.
std::vector<std::string> ReadAllLines(const std::string& path) {
  TextReader reader(path, 1);
  reader.Open();
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  reader.Close();
  return lines;
}

TEST(TextReader, ReadsLinesByTheLineRules) {
  const std::string k255(255, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Only a CR directly followed by LF is a two-byte line end. In "ab\n\rcd" the LF ends "ab" and
  // the CR then ends an empty line, which gives three lines.
  const Case kCases[] = {
      {"empty file", "", {}},
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"CR alone ends a line", "ab\rcd\r", {"ab", "cd"}},
      {"LF alone ends a line", "ab\ncd\n", {"ab", "cd"}},
      {"CR LF, CR and LF mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"LF CR is two line ends", "ab\n\rcd", {"ab", "", "cd"}},
      {"an LF behind CR LF is an empty line", "ab\r\n\ncd\r\n", {"ab", "", "cd"}},
      {"a 300-character line ended by LF keeps 255", std::string(300, 'x') + "\nnext", {k255, "next"}},
      {"no final line end", "ab\r\ncd", {"ab", "cd"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"Ctrl-Z ends the file", "ab\r\ncd\x1a" "ef\r\n", {"ab", "cd"}},
      {"Ctrl-Z at the start of a line", "ab\r\n\x1a" "cd", {"ab"}},
      {"Ctrl-Z right after CR", "ab\r\x1a\n", {"ab"}},
      {"a 300-character line keeps 255", std::string(300, 'x') + "\r\nnext\r\n", {k255, "next"}},
      {"exactly 255", k255 + "\r\n", {k255}},
      {"long line with CR at the end of the data", std::string(70000, 'y') + "\r", {std::string(255, 'y')}},
      {"bytes from 0x80 up pass", "\xE1\xFF\r\n", {"\xE1\xFF"}},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    WriteFileBytes(dir / "f.txt", c.bytes);
    EXPECT_EQ(ReadAllLines(dir / "f.txt"), c.lines) << c.name;
    // A file's first line taken from its bytes follows the same rules.
    EXPECT_EQ(FirstLineOf(c.bytes), c.lines.empty() ? std::string() : c.lines.front()) << c.name;
  }
}

TEST(TextReader, LfAfterCrAcrossTheReadBufferBelongsToTheLineEnd) {
  // The CR is the last byte of one 64 KiB block, the LF the first of the next.
  const std::size_t block = 64 * 1024;
  // The 65535 letters put the CR at offset 65535 and the LF at 65536. A reader that forgot the CR
  // at the block change would give an empty line before "b".
  std::string bytes(block - 1, 'a');
  bytes += "\r\nb\r\n";
  TempDir dir;
  WriteFileBytes(dir / "f.txt", bytes);
  EXPECT_EQ(ReadAllLines(dir / "f.txt"), (std::vector<std::string>{std::string(255, 'a'), "b"}));
}

TEST(TextReader, ReadLineAtTheEndGivesAnEmptyLine) {
  TempDir dir;
  WriteFileBytes(dir / "f.txt", "a\x1a");
  TextReader reader(dir / "f.txt", 1);
  reader.Open();
  EXPECT_EQ(reader.ReadLine(), "a");
  EXPECT_TRUE(reader.AtEnd());
  // Reading on at the end is allowed: it gives an empty line and does not step over the Ctrl-Z, so
  // AtEnd stays true.
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_TRUE(reader.AtEnd());
  reader.Close();
}

}  // namespace
}  // namespace zorbi
