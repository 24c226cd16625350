#include "generator/format_scientific.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "generator/assignment.h"
#include "generator/extended.h"
#include "generator/variant_line_table.h"

namespace zorbi {
namespace {

double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

TEST(FormatScientific, PrintsThreeDigitsAndFourExponentDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case kCases[] = {
      {1234.5, " 1.23E+0003"},
      {0.000123, " 1.23E-0004"},
      {-2.5e-7, "-2.50E-0007"},
      {0.0, " 0.00E+0000"},
      {-0.0, "-0.00E+0000"},  // the sign bit decides, not the comparison with zero
      {1.125, " 1.13E+0000"},    // exactly half way: up
      {-1.125, "-1.13E+0000"},   // up in magnitude below zero too
      {99.96, " 1.00E+0002"},    // carry out of d1 raises the exponent
      {0.0099996, " 1.00E-0002"},
      {999.5, " 1.00E+0003"},
      {9.995, " 9.99E+0000"},    // the double lies below 9.995
      {8.841941282883074e-12, " 8.84E-0012"},
      {1.0, " 1.00E+0000"},
      {10.0, " 1.00E+0001"},
      {0.1, " 1.00E-0001"},
      {-9.999e-5, "-1.00E-0004"},
      {1.2349, " 1.23E+0000"},  // only d4 counts: 1.2349 stays 1.23
      {1.2350, " 1.24E+0000"},
      // Largest and smallest magnitudes: the exponent never needs a fifth digit.
      {FromBits(0x7FEFFFFFFFFFFFFF), " 1.80E+0308"},  // DBL_MAX
      {FromBits(0xFFEFFFFFFFFFFFFF), "-1.80E+0308"},
      {FromBits(0x0010000000000000), " 2.23E-0308"},  // DBL_MIN
      {FromBits(0x000FFFFFFFFFFFFF), " 2.23E-0308"},  // largest subnormal
      {FromBits(0x0000000000000001), " 4.94E-0324"},  // smallest subnormal
      {FromBits(0x8000000000000001), "-4.94E-0324"},
      // The 18-digit rounding comes first: this double is 1.06499999999999999650...e-20,
      // whose 18 digits are 1.06500000000000000, so d4 is 5 and it prints 1.07.
      {FromBits(0x3BC92587AD6371F5), " 1.07E-0020"},
      // 1.35499999999999999414...e-20 keeps d4 = 4 at 18 digits.
      {FromBits(0x3BCFFE78F108BD75), " 1.35E-0020"},
      // Not produced by the model; the width still holds.
      {FromBits(0x7FF0000000000000), " INF       "},
      {FromBits(0xFFF0000000000000), "-INF       "},
      {FromBits(0x7FF8000000000000), " NAN       "},
      {FromBits(0xFFF8000000000001), "-NAN       "},
  };
  for (const Case& c : kCases) {
    std::string text = FormatScientific(c.value);
    EXPECT_EQ(text, c.text) << "bits " << std::hex << std::bit_cast<uint64_t>(c.value);
    EXPECT_EQ(text.size(), kScientificWidth);
  }
}

// An independent reading of the rule: the C library's 18 significant digits,
// taken as an integer, rounded to three digits on the fourth alone.
std::string ReferenceText(double value) {
  if (!std::isfinite(value)) return {};
  char sign = std::signbit(value) ? '-' : ' ';
  if (value == 0) return std::string(1, sign) + "0.00E+0000";
  char digits[40];
  std::snprintf(digits, sizeof digits, "%.17e", std::fabs(value));
  uint64_t eighteen = 0;
  for (const char* p = digits; *p != 'e'; ++p) {
    if (*p != '.') eighteen = eighteen * 10 + static_cast<uint64_t>(*p - '0');
  }
  int exponent = std::atoi(std::strchr(digits, 'e') + 1);
  uint64_t four = eighteen / 100000000000000ULL;  // d1 d2 d3 d4
  uint64_t three = four / 10 + (four % 10 >= 5 ? 1 : 0);
  if (three == 1000) {
    three = 100;
    ++exponent;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%c%d.%02dE%c%04d", sign, static_cast<int>(three / 100),
                static_cast<int>(three % 100), exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

TEST(FormatScientific, AgreesWithAnIndependentRoundingOnRandomBitPatterns) {
  std::mt19937_64 bits(20240611);
  for (int i = 0; i < 300000; ++i) {
    double value = FromBits(bits());
    std::string text = FormatScientific(value);
    ASSERT_EQ(text.size(), kScientificWidth) << std::hex << std::bit_cast<uint64_t>(value);
    if (std::isfinite(value)) {
      ASSERT_EQ(text, ReferenceText(value)) << std::hex << std::bit_cast<uint64_t>(value);
    }
  }
}

// Where the carries happen: the doubles around d.dd5 x 10^E for random d.dd and E.
TEST(FormatScientific, AgreesWithAnIndependentRoundingAroundHalfWayPoints) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> mantissa(100, 999);
  std::uniform_int_distribution<int> exponent(-327, 304);
  for (int i = 0; i < 100000; ++i) {
    char text[40];
    std::snprintf(text, sizeof text, "%d5e%d", mantissa(random), exponent(random));
    double middle = std::strtod(text, nullptr);
    double value = middle;
    for (int step = 0; step < 3; ++step) value = std::nextafter(value, 0.0);
    for (int step = 0; step < 7; ++step, value = std::nextafter(value, INFINITY)) {
      ASSERT_EQ(FormatScientific(value), ReferenceText(value)) << std::hex << std::bit_cast<uint64_t>(value);
      ASSERT_EQ(FormatScientific(-value), ReferenceText(-value)) << std::hex << std::bit_cast<uint64_t>(value);
    }
  }
}

// FormatScientific leaves the 18 digits of std::to_chars out except near a
// rounding point; over every value that any key prints, both give one text.
TEST(FormatScientific, AgreesWithTheEighteenDigitsOnEveryValueOfEveryKey) {
  PrepareExtendedArithmetic();
  const CommandLine no_arguments(std::vector<std::string>{});
  for (int key = 0; key < 32768; ++key) {
    const Assignment a = ComposeAssignment(static_cast<uint16_t>(key), no_arguments);
    const VariantLineTable& table = LineTableFor(a.variant);
    for (std::span<const LineRow> rows : {table.input_rows, table.output_rows}) {
      for (const LineRow& row : rows) {
        if (row.is_free_text) continue;
        const double value = RowValue(row, a.inputs, a.results);
        ASSERT_EQ(FormatScientific(value), FormatScientificByEighteenDigits(value))
            << "key " << key << ", " << row.label << ", bits " << std::hex << std::bit_cast<uint64_t>(value);
      }
    }
  }
}

// Where the quick way gives way to the 18 digits: on the rounding points
// themselves, beside them, and at the ends of its range.
TEST(FormatScientific, AgreesWithTheEighteenDigitsAtTheEdgesOfTheQuickWay) {
  std::vector<double> values = {1e-40, 1e40, 9.9999999999999e39, 1.0000000000001e-40, 1.235e-3, 1.2345e-5,
                                9.995, 9.9995e-20, 1e22, 1e23, 1e-22, 1e-23, 999.5, 1000, 9999.5e10};
  std::mt19937_64 random(11);
  std::uniform_int_distribution<int> mantissa(1000, 9999);
  std::uniform_int_distribution<int> exponent(-45, 45);
  for (int i = 0; i < 20000; ++i) {
    char text[40];
    // a point d.dd5, and a plain d.ddd that lies in the middle between two
    std::snprintf(text, sizeof text, "%de%d", mantissa(random) / 10 * 10 + 5, exponent(random));
    values.push_back(std::strtod(text, nullptr));
    std::snprintf(text, sizeof text, "%de%d", mantissa(random), exponent(random));
    values.push_back(std::strtod(text, nullptr));
  }
  for (double middle : values) {
    double value = middle;
    for (int step = 0; step < 4; ++step) value = std::nextafter(value, 0.0);
    for (int step = 0; step < 9; ++step, value = std::nextafter(value, INFINITY)) {
      ASSERT_EQ(FormatScientific(value), FormatScientificByEighteenDigits(value))
          << std::hex << std::bit_cast<uint64_t>(value);
    }
  }
}

}  // namespace
}  // namespace zorbi
