#include "generator/assignment_key.h"

#include <gtest/gtest.h>

#include <string>

namespace zorbi {
namespace {

// One fold step at an odd position, by exact integer arithmetic: sum × 1234 /
// 1000 rounded half to even.
int ExactOddStep(int sum) {
  long product = static_cast<long>(sum) * 1234;
  long quotient = product / 1000, remainder = product % 1000;
  if (remainder > 500 || (remainder == 500 && quotient % 2 == 1)) ++quotient;
  return static_cast<int>(quotient);
}

TEST(FoldPassword, WorkedExamplesAndTies) {
  struct Case {
    std::string text;
    int key;
  };
  const Case kCases[] = {
      {"", 0},
      {"A", 80},                 // 65 at an odd position: 80.21 gives 80
      {std::string(1, '\xD5'), 263},  // 213 × 1.234 = 262.842 gives 263
      {"AB", 80 + 66},           // at an even position only the byte is added
      {std::string(1, '\xFA'), 308},  // 250 × 1.234 = 308.5, a tie, goes to the even 308
  };
  for (const Case& c : kCases) EXPECT_EQ(FoldPassword(c.text), c.key) << c.text;
}

TEST(FoldPassword, OneBytePasswordsFollowTheExactDecimalRule) {
  for (int byte = 0; byte <= 255; ++byte)
    EXPECT_EQ(FoldPassword(std::string(1, static_cast<char>(byte))), ExactOddStep(byte)) << byte;
  EXPECT_EQ(ExactOddStep(250), 308);
  EXPECT_EQ(ExactOddStep(750), 926);
  EXPECT_EQ(ExactOddStep(1250), 1542);
}

TEST(FoldOddStep, MatchesTheExactRuleUpToTheLargestSum) {
  for (int sum = 0; sum <= kLargestKey; ++sum) ASSERT_EQ(FoldOddStep(sum), ExactOddStep(sum)) << sum;
}

TEST(FoldPassword, TiesThroughWholePasswords) {
  // Sums of 750 and 1250 at an odd position, reached through real passwords:
  // "\xFF\xFF" gives 315 + 255 = 570 at position 2; a third byte of 180 makes 750.
  std::string p750 = "\xFF\xFF" + std::string(1, static_cast<char>(180));
  EXPECT_EQ(FoldPassword(p750), 926);
  // 926 + 255 = 1181 at position 4; a fifth byte of 69 makes 1250.
  std::string p1250 = p750 + "\xFF" + std::string(1, static_cast<char>(69));
  EXPECT_EQ(FoldPassword(p1250), 1542);
}

TEST(FoldPassword, TwentyFourBytesAlwaysFitTwentyFiveMayNot) {
  EXPECT_TRUE(FoldPassword(std::string(24, '\xFF')).has_value());
  EXPECT_FALSE(FoldPassword(std::string(25, '\xFF')).has_value());
  EXPECT_TRUE(FoldPassword(std::string(30, '~')).has_value());
  EXPECT_TRUE(FoldPassword(std::string(34, 'Z')).has_value());
}

TEST(UpperCaseText, OnlySmallAsciiLettersChange) {
  EXPECT_EQ(UpperCaseText("heslo Xy-z{`@\xE1\xFF"), "HESLO XY-Z{`@\xE1\xFF");
  EXPECT_EQ(FoldPassword(UpperCaseText("tajne")), FoldPassword(UpperCaseText("TAJNE")));
}

TEST(DeriveAssignmentKey, FromArgumentOneInAnyLetterCase) {
  EXPECT_EQ(DeriveAssignmentKey(CommandLine(std::vector<std::string>{})), 0);
  EXPECT_EQ(DeriveAssignmentKey(CommandLine(std::vector<std::string>{"heslo"})),
            DeriveAssignmentKey(CommandLine(std::vector<std::string>{"HESLO"})));
  // Four letters X are an ordinary password, no prompt.
  EXPECT_EQ(DeriveAssignmentKey(CommandLine(std::vector<std::string>{"xxxx"})), FoldPassword("XXXX"));
}

}  // namespace
}  // namespace zorbi
