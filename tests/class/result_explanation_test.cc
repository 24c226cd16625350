#include "class/result_explanation.h"

#include <gtest/gtest.h>

#include <string>

#include "checker/answer_comparison.h"

namespace zorbi {
namespace {

struct Case {
  const char* key_line;
  const char* sheet_line;
  bool accepted;  // the checker's verdict, which no explanation changes
  const char* reason;
};

const Case kCases[] = {
    // Right but for a unit prefix: named from the numbers, and the unit the student wrote.
    {" Umax= 9.67E+0003 V", " Umax= 9.67 kV", false,
     "the number is right in kV, the result is asked in V (a factor of 10^3)"},
    {" Is= 9.56E-0007 A", " Is= 9.56E-0004 mA", false,
     "the number is right in mA, the result is asked in A (a factor of 10^-3)"},
    {" Is= 9.56E-0007 A", " Is= 9.56E-0004", false,
     "the number is right in mA, the result is asked in A (a factor of 10^-3)"},
    // The key's unit has a prefix of its own: pF written as F.
    {" C= 4.69E+0001 pF", " C= 4.69E-0011 F", false,
     "the number is right in F, the result is asked in pF (a factor of 10^12)"},
    {" E1/E2= 7.11E+0000  ", " E1/E2= 7.11E+0003", false, "right but for a factor of 10^-3: a unit prefix?"},
    // A factor beyond 10^12 is no unit prefix.
    {" Is= 9.56E-0007 A", " Is= 9.56E+0008 A", false, "off by more than 5 %"},
    // Powers of ten the checker does not read.
    {" Q01= 1.60E-0007 C", " Q01= 1.60*10^-0007 C", false,
     "the power of ten written as *10^ is not read (read as 1.6): write it with E, as 1.60E-0007; so written it is "
     "accepted"},
    {" Q01= 1.60E-0007 C", " Q01= 1.6 x 10^-7", false,
     "the power of ten written as x 10^ is not read (read as 1.6): write it with E, as 1.6E-7; so written it is "
     "accepted"},
    {" Q01= 1.60E-0007 C", " Q01= 1.6 e-7 C", false,
     "the power of ten written as e is not read (read as 1.6): write it with E, as 1.6E-7; so written it is accepted"},
    {" Q01= 1.60E-0007 C", " Q01= 2.9*10^-7 C", false,
     "the power of ten written as *10^ is not read (read as 2.9): write it with E, as 2.9E-7"},
    // A lower-case e is read as E: nothing to tell.
    {" Q01= 1.60E-0007 C", " Q01= 1.6e-7 C", true, ""},
    // A decimal comma: told where it happens to be accepted, and where a point would pass.
    {" C1= 8.14E+0000  ", " C1= 8,14E+0000", true,
     "accepted as 8, but a comma in the number: write a decimal point"},
    {" C1= 8.14E+0000  ", " C1= 9,94E+0000", false, "a comma in the number: write a decimal point"},
    {" U= 2.75E+0002 V", " U= 2,75E+0002 V", false,
     "a comma in the number: write a decimal point; with a point it is accepted"},
    // The reasons that were there before stay as they were.
    {" U= 2.75E+0002 V", " U= -2.75E+0002 V", false, "wrong sign"},
    {" U= 2.75E+0002 V", " U= 3.75E+0002 V", false, "off by more than 5 %"},
    {" U= 2.75E+0002 V", " U= V", false, "no answer"},
    {" U= 2.75E+0002 V", " U= many", false, "not a number"},
    {" U= 2.75E+0002 V", " U= 2.76E+0002 V", true, ""},
};

TEST(ResultExplanation, TellsWhatWouldHaveMadeTheAnswerRight) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sheet_line);
    const LineReading key = read_line_value(c.key_line);
    const LineReading sheet = read_line_value(c.sheet_line);
    const bool accepted = values_accepted(key.value, sheet.value);
    ASSERT_EQ(accepted, c.accepted);
    EXPECT_EQ(ExplainResult(c.key_line, c.sheet_line, key, sheet, accepted).reason, c.reason);
  }
}

// An answer that is right but for a power of ten is told so exactly for the
// powers 10^3 to 10^12 and their inverses, over mantissas that round
// differently when multiplied by 1000; near misses and other powers are off.
TEST(ResultExplanation, AFactorIsToldForEveryPowerOfAThousandUpTo10To12) {
  const PageWords& words = WordsFor(PageLanguage::kEnglish);
  for (const char* mantissa : {"1.00", "1.95", "5.12", "9.99"}) {
    const std::string key_line = std::string(" E1/E2= ") + mantissa + "E+0000";
    const LineReading key = read_line_value(key_line);
    for (int power = -15; power <= 15; ++power) {
      for (const char* deviation : {"", "1"}) {
        // "1" behind the mantissa: 1.001 and the like, well within the tolerance.
        const std::string sheet_line =
            std::string(" E1/E2= ") + mantissa + deviation + "E" + std::to_string(power);
        const LineReading sheet = read_line_value(sheet_line);
        const bool accepted = values_accepted(key.value, sheet.value);
        const bool factor = power != 0 && power % 3 == 0 && power >= -12 && power <= 12;
        const std::string expected = power == 0 ? std::string()
                                     : factor   ? Filled(words.factor_plain, {"10^" + std::to_string(-power)})
                                                : std::string(words.off_by_more);
        EXPECT_EQ(accepted, power == 0) << sheet_line;
        EXPECT_EQ(ExplainResult(key_line, sheet_line, key, sheet, accepted).reason, expected) << sheet_line;
      }
    }
  }
}

TEST(ResultExplanation, ReasonsInCzechComeFromTheirOwnTable) {
  const PageWords& czech = WordsFor(PageLanguage::kCzech);
  const LineReading key = read_line_value(" Umax= 9.67E+0003 V");
  const LineReading sheet = read_line_value(" Umax= 9.67 kV");
  EXPECT_EQ(ExplainResult(" Umax= 9.67E+0003 V", " Umax= 9.67 kV", key, sheet, false, czech).reason,
            "číslo je správně v kV, výsledek se žádá v V (faktor 10^3)");
}

}  // namespace
}  // namespace zorbi
