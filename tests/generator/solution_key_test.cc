/*
 * Compares whole solution keys, byte for byte, with the hand-written rows of the sample
 * assignment, and checks that a key opens with the same lines as its sheet. KeyOf writes one key
 * into a fresh folder and reads it back; CountLines and HeadThroughFirstPlusLine take such bytes
 * apart. The last two tests cover the open modes, appending to a key and replacing one.
 */
#include "generator/solution_key.h"

#include <gtest/gtest.h>

#include <string>

#include "generator/assignment_sheet.h"
#include "tests/generator/sample_assignment.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::ExpectedKey;
using testing::ReadFileBytes;
using testing::SampleInputs;
using testing::SampleResults;
using testing::TempDir;
using testing::WriteFileBytes;

std::string KeyOf(ProblemVariant variant) {
  TempDir dir;
  WriteSolutionKey(dir / "zorbi_u.dat", OpenMode::Create, variant, SampleInputs(), SampleResults(),
                   kSolutionUFile);
  return ReadFileBytes(dir / "zorbi_u.dat");
}

std::size_t CountLines(const std::string& bytes) {
  std::size_t lines = 0;
  // Stepping by 2 passes the CR LF just found. Text after the last line end is not counted, so a
  // missing final CR LF shows as one line too few.
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  return lines;
}

// Everything up to and including the line end of the first plus line: the
// part that the checker copies and skips.
std::string HeadThroughFirstPlusLine(const std::string& bytes) {
  std::size_t plus = bytes.find(std::string(28, '+') + "\r\n");
  // 30 is the 28 plus signs and their CR LF. Bytes without such a line give an empty string.
  return plus == std::string::npos ? std::string() : bytes.substr(0, plus + 30);
}

TEST(SolutionKey, ShowsEveryRowOfTheVariantWithItsValue) {
  for (ProblemVariant variant : testing::kAllVariants) {
    EXPECT_EQ(KeyOf(variant), ExpectedKey(variant)) << "variant " << static_cast<int>(variant);
  }
}

TEST(SolutionKey, HasTheLineCountsOfItsVariant) {
  struct Case {
    ProblemVariant variant;
    std::size_t lines;
    std::size_t lines_through_first_plus_line;
  };
  // For kVoltage, 14 common lines, the voltage, an empty line, the heading and the plus line make
  // 18; 23 results and the closing plus line bring it to 42.
  const Case kCases[] = {
      {ProblemVariant::kVoltage, 42, 18},
      {ProblemVariant::kInterfaceField, 42, 19},
      {ProblemVariant::kPotentialAtRe, 44, 19},
  };
  for (const Case& c : kCases) {
    std::string key = KeyOf(c.variant);
    EXPECT_EQ(CountLines(key), c.lines) << "variant " << static_cast<int>(c.variant);
    EXPECT_EQ(CountLines(HeadThroughFirstPlusLine(key)), c.lines_through_first_plus_line)
        << "variant " << static_cast<int>(c.variant);
  }
}

TEST(SolutionKey, HeadEqualsTheSheetBehindTheTemplate) {
  const std::string template_text = "Zadani ulohy\r\nplus signs ++++ stay short\r\n";
  for (ProblemVariant variant : testing::kAllVariants) {
    const std::string sheet = testing::SheetFrom(template_text, variant);
    // Must hold before the substr below, which throws when the sheet is shorter than the template.
    ASSERT_EQ(sheet.substr(0, template_text.size()), template_text);
    std::string key_head = HeadThroughFirstPlusLine(KeyOf(variant));
    // Two empty heads would compare equal, so a key without a plus line has to fail here.
    ASSERT_FALSE(key_head.empty());
    EXPECT_EQ(HeadThroughFirstPlusLine(sheet.substr(template_text.size())), key_head)
        << "variant " << static_cast<int>(variant);
  }
}

TEST(SolutionKey, AppendsEachKeyDirectlyBehindTheClosingPlusLineOfTheLast) {
  TempDir dir;
  for (int run = 0; run < 2; ++run) {
    WriteSolutionKey(dir / "zorbi_v.dat", OpenMode::AppendOrCreate, ProblemVariant::kInterfaceField,
                     SampleInputs(), SampleResults(), kSolutionVFile);
  }
  const std::string key = ExpectedKey(ProblemVariant::kInterfaceField);
  EXPECT_EQ(ReadFileBytes(dir / "zorbi_v.dat"), key + key);
}

TEST(SolutionKey, CreateReplacesAnOlderKey) {
  TempDir dir;
  // Longer than the new key, so old bytes would remain behind it if the file were not cut.
  WriteFileBytes(dir / "zorbi_u.dat", std::string(5000, 'x'));
  WriteSolutionKey(dir / "zorbi_u.dat", OpenMode::Create, ProblemVariant::kVoltage, SampleInputs(),
                   SampleResults(), kSolutionUFile);
  EXPECT_EQ(ReadFileBytes(dir / "zorbi_u.dat"), ExpectedKey(ProblemVariant::kVoltage));
}

}  // namespace
}  // namespace zorbi
