#include "checker/number_parse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "checker/line_value.h"
#include "tests/checker/checker_real_print.h"

namespace zorbi {
namespace {

// Each text is converted by parse_number and read as a line by line_value.
// Expected values are raw parts {sign, exponent, fraction}, worked out with
// exact rational arithmetic that rounds every step to 40 bits, ties away from
// zero. A few in readable form:
//   {0, 129, 0} is 1, {0, 129, 1} is 1 + 2^-39, {0, 1, 8} is (1 + 2^-36)·2^-128,
//   {0, 255, 549755813886} is one unit below the largest magnitude.
TEST(NumberConversion, ParseNumberAndLineValue) {
  struct Case {
    std::string text;
    CheckerReal parsed;
    std::size_t failure_position;
    CheckerReal line;
  };
  const Case kCases[] = {
      {"X=x=102", {0, 0, 0}, 1, {0, 0, 0}},  // the first = counts
      {"X=102", {0, 0, 0}, 1, {0, 135, 326417514496}},
      {"1.0 Volt", {0, 0, 0}, 4, {0, 129, 0}},  // no =: read from the first character
      {"  12", {0, 132, 274877906944}, 0, {0, 132, 274877906944}},  // blanks in front are skipped
      {"\t102", {0, 0, 0}, 1, {0, 0, 0}},  // a tab is no blank
      {"102\t", {0, 0, 0}, 4, {0, 135, 326417514496}},  // a tab behind is cut off by the retry
      {"3eV", {0, 0, 0}, 3, {0, 0, 0}},  // E starts an exponent without digits
      {"3 eV", {0, 0, 0}, 2, {0, 130, 274877906944}},
      {"1E$A", {0, 162, 90244186112}, 0, {0, 162, 90244186112}},  // hexadecimal exponent
      {"1E-$a", {0, 95, 394717482686}, 0, {0, 95, 394717482686}},
      {"=" + std::string(99, ' ') + "1.02", {0, 0, 0}, 1, {0, 129, 0}},  // the 100th character is the 1
      {"=" + std::string(100, ' ') + "1.02", {0, 0, 0}, 1, {0, 0, 0}},  // only blanks in the first 100
      {"1.7014118346e38", {0, 255, 549755813886}, 0, {0, 255, 549755813886}},  // largest magnitudes
      {"1.7014118347e38", {0, 0, 0}, 16, {0, 0, 0}},
      {"2.9387358771e-39", {0, 1, 8}, 0, {0, 1, 8}},  // smallest magnitudes
      {"2.9e-39", {0, 0, 0}, 0, {0, 0, 0}},  // below 2^-128: zero without failing
      {"1" + std::string(29, '0') + "e-63", {0, 16, 21143263195}, 0, {0, 16, 21143263195}},  // exponent limit
      {"1" + std::string(29, '0') + "e-64", {0, 0, 0}, 35, {0, 0, 0}},
      {std::string(39, '1'), {0, 255, 168282912288}, 0, {0, 255, 168282912288}},  // the digit count of D
      {std::string(39, '9'), {0, 0, 0}, 40, {0, 0, 0}},
      {std::string(40, '1'), {0, 0, 0}, 41, {0, 0, 0}},
      {std::string(40, '1') + "e-10", {0, 0, 0}, 45, {0, 0, 0}},  // D overflows though the value fits
      {"1." + std::string(38, '0'), {0, 129, 1}, 0, {0, 129, 1}},  // one unit of the 40th bit above 1
      {"1." + std::string(39, '0'), {0, 0, 0}, 42, {0, 0, 0}},
      {"54427896765467", {0, 174, 300680073073}, 0, {0, 174, 300680073073}},  // two roundings per digit
      {"1" + std::string(25, '0') + "." + std::string(11, '0') + "e-63", {0, 2, 385605234006}, 0, {0, 2, 385605234006}},  // X - F = -74
      {"1" + std::string(25, '0') + "." + std::string(12, '0') + "e-63", {0, 0, 0}, 44, {0, 0, 0}},  // X - F = -75
      {"0e38", {0, 0, 0}, 0, {0, 0, 0}},
      {"0e39", {0, 0, 0}, 5, {0, 0, 0}},  // X - F = 39 fails even for zero
      {"1e4294967301", {0, 0, 0}, 13, {0, 0, 0}},  // the exponent never wraps
      {"1e$100000005", {0, 0, 0}, 13, {0, 0, 0}},
      {"1e-0000000000000000000038", {0, 2, 385605234003}, 0, {0, 2, 385605234003}},  // leading zeros of the exponent
      {"1e-$3f", {0, 0, 0}, 0, {0, 0, 0}},
      {"1e-$40", {0, 0, 0}, 7, {0, 0, 0}},
      {"5.", {0, 131, 137438953472}, 0, {0, 131, 137438953472}},
      {".5", {0, 128, 0}, 0, {0, 128, 0}},
      {".", {0, 0, 0}, 0, {0, 0, 0}},
      {"+.", {0, 0, 0}, 0, {0, 0, 0}},
      {"-.", {0, 0, 0}, 0, {0, 0, 0}},
      {"-0", {0, 0, 0}, 0, {0, 0, 0}},  // zero is always positive
      {"-2.4E-9", {1, 100, 158599158542}, 0, {1, 100, 158599158542}},
      {" 1.00E+0002 A", {0, 0, 0}, 12, {0, 135, 309237645312}},
      {"", {0, 0, 0}, 1, {0, 0, 0}},  // step 2
      {"   ", {0, 0, 0}, 4, {0, 0, 0}},
      {"+", {0, 0, 0}, 2, {0, 0, 0}},  // step 5
      {"-x", {0, 0, 0}, 2, {0, 0, 0}},
      {"abc", {0, 0, 0}, 1, {0, 0, 0}},
      {"E5", {0, 0, 0}, 1, {0, 0, 0}},
      {"1E", {0, 0, 0}, 3, {0, 0, 0}},  // step 7
      {"1E+", {0, 0, 0}, 4, {0, 0, 0}},
      {"1E$", {0, 0, 0}, 4, {0, 0, 0}},
      {"1E-$", {0, 0, 0}, 5, {0, 0, 0}},
      {"1.02E 2", {0, 0, 0}, 6, {0, 0, 0}},  // step 9
      {"1,02E+2 A", {0, 0, 0}, 2, {0, 129, 0}},
      {"1.5x", {0, 0, 0}, 4, {0, 129, 274877906944}},
  };
  for (const Case& c : kCases) {
    ParsedNumber parsed = parse_number(c.text);
    EXPECT_EQ(parsed.value, c.parsed) << '"' << c.text << '"';
    EXPECT_EQ(parsed.failure_position, c.failure_position) << '"' << c.text << '"';
    EXPECT_EQ(line_value(c.text), c.line) << '"' << c.text << '"';
  }
}

// Integers below 2^40 are exact at every step of the digit accumulation.
TEST(NumberConversion, IntegersBelow2To40ReadExactly) {
  uint64_t n = 1;
  for (int i = 0; i < 5000; ++i) {
    n = n * 6364136223846793005u + 1442695040888963407u;
    uint64_t value = (n >> 20) % (uint64_t{1} << 40);
    ParsedNumber parsed = parse_number(std::to_string(value));
    ASSERT_EQ(parsed.failure_position, 0u) << value;
    ASSERT_EQ(ToDouble(parsed.value), static_cast<double>(value)) << value;
    ASSERT_EQ(parsed.value, CheckerFromInteger(value)) << value;
  }
}

// Behind its "=" a value line reads like the text alone; the label never counts.
TEST(NumberConversion, LineValueReadsBehindTheFirstEquals) {
  EXPECT_EQ(line_value(" Polomer a1= 2.50E+0000 mm"), parse_number(" 2.50E+0000").value);
  EXPECT_EQ(line_value(" Q03=-3.21E-0011 C"), parse_number("-3.21E-0011").value);
  EXPECT_EQ(line_value(" Is="), kCheckerZero);  // "=" as the last character
  EXPECT_EQ(line_value(" 1E3= 5"), parse_number(" 5").value);
}

// The text in front of the place where a conversion stopped, found in the
// same pass, converts as that text alone: behind every kind of number, and
// behind an exponent mark, its sign or "$" without digits (where the text in
// front fails at its end).
TEST(NumberConversion, TextInFrontOfTheStopConvertsAsItself) {
  const char* const kTexts[] = {
      " 1.55E-0009 A", "-3.21E-0011 C/m", "12 mm", "7. x", ".5 V", " 1e3 kV", "2E+ 1", "2E- x",
      "2E x", "2e$ 1", "2E$1F g", "2E$1g", "1.0E63 m", "1.0E64 m", "1E-80 A", "9E38 J", "abc",
      "- 5", " ", "1.2.3", "4E+5E6", "99999999999999999999 kg",
  };
  for (const char* text : kTexts) {
    NumberWithFront both = parse_number_and_front(text);
    ParsedNumber whole = parse_number(text);
    EXPECT_EQ(both.whole.value, whole.value) << '"' << text << '"';
    EXPECT_EQ(both.whole.failure_position, whole.failure_position) << '"' << text << '"';
    if (!both.in_front) continue;
    ParsedNumber front = parse_number(std::string_view(text).substr(0, whole.failure_position - 1));
    EXPECT_EQ(both.in_front->value, front.value) << '"' << text << '"';
    EXPECT_EQ(both.in_front->failure_position, front.failure_position) << '"' << text << '"';
  }
}

// The reading as it was first written, in two conversions: the whole text
// behind the "=", then the text in front of the place where it stopped.
LineReading ReadingInTwoConversions(std::string_view line) {
  const std::size_t equals = line.find('=');
  std::string_view text = equals == std::string_view::npos ? line : line.substr(equals + 1);
  text = text.substr(0, value_text_limit);
  ParsedNumber parsed = parse_number(text);
  if (parsed.failure_position == 0) return {text, parsed.value, true};
  parsed = parse_number(text.substr(0, parsed.failure_position - 1));
  if (parsed.failure_position == 0) return {text, parsed.value, true};
  return {text, kCheckerZero, false};
}

// read_line_value, read_value_text and parse_number_or_front in one pass
// give what the two conversions give, on random lines of the characters
// that a number is made of, with and without a label and an "=".
TEST(NumberConversion, OnePassReadsAsTwoConversions) {
  constexpr std::string_view kAlphabet = "  +-..eE$0123456789xAF=";
  std::mt19937_64 random(4040);
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 20; ++i) {
    std::string line;
    const std::size_t size = random() % (i % 50 == 0 ? 130 : 24);
    for (std::size_t k = 0; k < size; ++k) line.push_back(kAlphabet[random() % kAlphabet.size()]);
    if (i % 3 == 0) line = " Q01=" + line;
    const LineReading expected = ReadingInTwoConversions(line);
    const LineReading got = read_line_value(line);
    const LineReading behind = read_value_text(line);
    const std::string with_equals = "=" + line;
    const LineReading as_line = read_line_value(with_equals);
    const std::string_view text = std::string_view(line).substr(0, value_text_limit);
    const ParsedNumber either = parse_number_or_front(text);
    const bool same = got.value == expected.value && got.number_read == expected.number_read &&
                      got.value_text.data() == expected.value_text.data() &&
                      got.value_text.size() == expected.value_text.size() && behind.value == as_line.value &&
                      behind.number_read == as_line.number_read && behind.value_text == as_line.value_text &&
                      behind.value_text.data() == line.data() && (either.failure_position == 0) == behind.number_read &&
                      either.value == behind.value;
    if (!same) ++failures;
    EXPECT_TRUE(same) << '"' << line << '"';
  }
}

}  // namespace
}  // namespace zorbi
