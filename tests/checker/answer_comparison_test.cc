#include "checker/answer_comparison.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/checker/checker_fixtures.h"

namespace zorbi {
namespace {

using testing::kPlusLine;

std::string KeyLine(const std::string& value) { return " Is= " + value + " A"; }
std::string StudentLine(const std::string& text) { return " Is=" + text; }

const std::string kBlankField = std::string(10, ' ') + " A";  // the sheet's field, left as it was

TEST(AnswerAccepted, WorkedCases) {
  struct Case {
    const char* key_value;  // as the key shows it
    std::string student_text;  // as typed behind the "="
    bool accepted;
  };
  const Case kCases[] = {
      {"1.00E+0002", "1.00E+0002 A", true},
      {"1.00E+0002", "104", true},   // 4 %
      {"1.00E+0002", "106", false},  // 6 %
      {"1.00E+0002", "95.1", true},
      {"1.00E+0002", "94", false},
      {"1.00E+0002", "105", false},  // exactly 5 %
      {"1.00E+0002", "-100", false},
      {"1.00E+0002", kBlankField, false},
      {"1.00E+0002", "102 A", true},  // the unit is cut off
      {"1.00E+0002", "1.02e2Ampere", true},
      {"1.00E+0002", "1,02E+2 A", false},  // the comma ends the number: 1
      {"1.00E+0002", "1.02 E2", false},    // the blank ends the number: 1.02
      {"1.00E+0002", "1.02E 2", false},    // empty exponent: 0
      {"1.00E+0002", "\t102", false},      // a tab in front: 0
      {"-2.35E-0009", "-2.4E-9", true},    // 2.1 %
      {"-2.35E-0009", "2.35E-9", false},   // the sign counts
      {"0.00E+0000", kBlankField, true},
      {"0.00E+0000", "0", true},
      {"0.00E+0000", "0.001", false},
      {"0.00E+0000", "abc", true},
      {"5.00E-0001", "0.52kV", true},  // 4 %
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(answer_accepted(KeyLine(c.key_value), StudentLine(c.student_text)), c.accepted)
        << "key " << c.key_value << ", student \"" << c.student_text << '"';
  }
}

TEST(AnswerAccepted, VerdictFollowsTheRoundedValues) {
  // 100 and 105 are exact, so the deviation is exactly 5 %; 1.05 reads slightly
  // below its decimal value, and the squared tolerance slightly above 0.0025.
  EXPECT_FALSE(answer_accepted(KeyLine("1.00E+0002"), StudentLine("105")));
  EXPECT_TRUE(answer_accepted(KeyLine("1.00E+0000"), StudentLine("1.05")));
}

TEST(AnswerAccepted, OverflowingDeviationIsNotAccepted) {
  struct Case {
    const char* key_value;
    const char* student_text;
  };
  const Case kCases[] = {
      {"2.35E-0012", "2.35E+0012"},  // q · q overflows
      {"1.00E-0010", "1e30"},        // q overflows
      {"-1.70E+0038", "1.7e38"},     // s − k overflows
  };
  for (const Case& c : kCases) {
    EXPECT_FALSE(answer_accepted(KeyLine(c.key_value), StudentLine(c.student_text)))
        << "key " << c.key_value << ", student " << c.student_text;
  }
}

TEST(AnswerAccepted, DifferenceBelowTheSmallestMagnitudeIsZero) {
  // s − k = 2·10^-39 lies below 2^-128 and becomes 0, so a 20 % deviation
  // passes. The generator writes no key this small.
  EXPECT_TRUE(answer_accepted(KeyLine("1.00E-0038"), StudentLine("1.2e-38")));
}

TEST(AnswerAccepted, MarkerLinesReadAsZero) {
  EXPECT_TRUE(answer_accepted(kPlusLine, kPlusLine));
  EXPECT_FALSE(answer_accepted(KeyLine("1.00E+0002"), kPlusLine));
  EXPECT_FALSE(answer_accepted(kPlusLine, StudentLine("5")));
  EXPECT_TRUE(answer_accepted(kPlusLine, StudentLine("0")));
}

}  // namespace
}  // namespace zorbi
