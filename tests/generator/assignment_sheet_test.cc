/*
 * Tests the sheet writer from both sides: how a template's bytes are copied in front of the body,
 * and where an append begins in an existing file. The copy tests get their sheets from SheetFrom,
 * while the append tests call WriteAssignmentSheet on files in a temporary folder. Expected sheets
 * are plain text joined to ExpectedSheetBody, so the layout of the body is held in that helper and
 * not here.
 */
#include "generator/assignment_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/generator/sample_assignment.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::ExpectedSheetBody;
using testing::ReadFileBytes;
using testing::SampleInputs;
using testing::SampleResults;
using testing::SheetFrom;
using testing::TempDir;
using testing::WriteFileBytes;

// Writes a sheet of `variant` from a template holding `template_bytes`.
TEST(AssignmentSheet, IsTheTemplateFollowedByTheBodyWithEmptyResultFields) {
  for (ProblemVariant variant : testing::kAllVariants) {
    EXPECT_EQ(SheetFrom("Uloha\r\n", variant), "Uloha\r\n" + ExpectedSheetBody(variant))
        << "variant " << static_cast<int>(variant);
  }
}

TEST(AssignmentSheet, CopiesTheTemplateUnderTheLineRules) {
  struct Case {
    const char* name;
    std::string template_bytes;
    std::string copied;
  };
  // Ctrl-Z in mid-line still gets its line ended, but at the start of a line it adds no empty one.
  // The literal "\x1A" "after" must stay split, as the hex escape would otherwise take in the a
  // and the f. The last case passes its length, 7, because the NUL inside would end the string
  // early.
  const Case kCases[] = {
      {"empty", "", ""},
      {"no final line end", "first\r\nlast", "first\r\nlast\r\n"},
      {"line feeds alone end lines, copied as CR LF", "ab\ncd\n", "ab\r\ncd\r\n"},
      {"300 characters cut to 255", std::string(300, 'A') + "\r\nnext\r\n", std::string(255, 'A') + "\r\nnext\r\n"},
      {"Ctrl-Z ends the copy, its line kept", "one\r\ntw\x1Ao\r\nthree\r\n", "one\r\ntw\r\n"},
      {"Ctrl-Z first", "\x1A" "after\r\n", ""},
      {"Ctrl-Z right after a line end", "one\r\n\x1A", "one\r\n"},
      {"a CR alone ends a line", "a\rb\r\n", "a\r\nb\r\n"},
      {"only one LF belongs to a CR", "a\r\n\nb\r\n", "a\r\n\r\nb\r\n"},
      {"CR CR LF: an empty line", "a\r\r\nb\r\n", "a\r\n\r\nb\r\n"},
      {"empty lines", "\r\n\r\n", "\r\n\r\n"},
      {"other bytes pass unchanged", std::string("\xE1\x00\xFF\t|\r\n", 7), std::string("\xE1\x00\xFF\t|\r\n", 7)},
  };
  // SheetFrom is called below without a variant, so its default has to be kVoltage to match this
  // body.
  const std::string body = ExpectedSheetBody(ProblemVariant::kVoltage);
  for (const Case& c : kCases) {
    EXPECT_EQ(SheetFrom(c.template_bytes), c.copied + body) << c.name;
  }
}

TEST(AssignmentSheet, AppendContinuesWhereTheCtrlZWas) {
  struct Case {
    const char* name;
    std::string existing;
    std::string kept;
  };
  // In the last case 128 letters and CR LF, 130 bytes, follow the Ctrl-Z, which puts it just
  // outside the 128 bytes searched.
  const Case kCases[] = {
      {"no file yet", "", ""},
      {"ends in Ctrl-Z", "old sheet\r\n\x1A", "old sheet\r\n"},
      {"Ctrl-Z inside the last 128 bytes: cut there, and the line ended", "old\x1Atail\r\n", "old\r\n"},
      {"no Ctrl-Z: written at the end", "old sheet\r\n", "old sheet\r\n"},
      {"Ctrl-Z farther back than 128 bytes stays", "old\x1A" + std::string(128, 'x') + "\r\n",
       "old\x1A" + std::string(128, 'x') + "\r\n"},
  };
  const std::string sheet = "Uloha\r\n" + ExpectedSheetBody(ProblemVariant::kVoltage);
  for (const Case& c : kCases) {
    TempDir dir;
    WriteFileBytes(dir / "zorbi_z1.txt", "Uloha\r\n");
    // An empty `existing` creates no file, so the append mode has to create it.
    if (c.existing != "") WriteFileBytes(dir / "zorbi_z.txt", c.existing);
    WriteAssignmentSheet(dir / "zorbi_z1.txt", dir / "zorbi_z.txt", OpenMode::AppendOrCreate,
                         ProblemVariant::kVoltage, SampleInputs(), SampleResults(), kSheetZFile);
    EXPECT_EQ(ReadFileBytes(dir / "zorbi_z.txt"), c.kept + sheet) << c.name;
  }
}

TEST(AssignmentSheet, TwoAppendsHoldTwoCopiesBackToBack) {
  TempDir dir;
  WriteFileBytes(dir / "zorbi_z2.txt", "Uloha 2\r\n");
  for (int run = 0; run < 2; ++run) {
    WriteAssignmentSheet(dir / "zorbi_z2.txt", dir / "zorbi_z.txt", OpenMode::AppendOrCreate,
                         ProblemVariant::kInterfaceField, SampleInputs(), SampleResults(), kSheetZFile);
  }
  const std::string sheet = "Uloha 2\r\n" + ExpectedSheetBody(ProblemVariant::kInterfaceField);
  EXPECT_EQ(ReadFileBytes(dir / "zorbi_z.txt"), sheet + sheet);
}

// The templates that ship with the generator are copied byte for byte and
// leave the checker's search for the first plus line to the sheet body.
TEST(AssignmentSheet, ShippedTemplatesPassThroughUnchanged) {
  for (const char* name : {"zorbi_z1.txt", "zorbi_z2.txt", "zorbi_z3.txt"}) {
    const std::string text = testing::ShippedTemplate(name);
    // An empty text must stop here: size() - 2 below would wrap around and substr would throw.
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.find(std::string(13, '+')), std::string::npos) << name;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Where char is signed, bytes from 0x80 up would be negative and pass the test for less than
      // 0x80.
      unsigned char c = static_cast<unsigned char>(text[i]);
      ASSERT_TRUE(c < 0x80 && c != 0x1A) << name << " byte " << i;
      if (c == '\r') {
        ASSERT_EQ(text[i + 1], '\n') << name << " byte " << i;
        // The length leaves out the CR LF; at 79 characters a line stays well under the 255 at
        // which the copy cuts.
        EXPECT_LE(i - line_start, 79u) << name << " byte " << i;
        line_start = i + 2;
      } else if (c == '\n') {
        ASSERT_EQ(text[i - 1], '\r') << name << " byte " << i;
      }
    }
    EXPECT_EQ(SheetFrom(text), text + ExpectedSheetBody(ProblemVariant::kVoltage)) << name;
  }
}

}  // namespace
}  // namespace zorbi
