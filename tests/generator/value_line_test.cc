/*
 * Checks the exact bytes of single lines: value lines with a number or with a blank field, and the
 * fixed headings, markers and free text. Each test hands BytesWrittenBy a function that writes to
 * an open TextWriter, and compares the file's content, CR LF included, with text spelled out here.
 */
#include "generator/value_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "generator/output_file_set.h"
#include "generator/sheet_lines.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// The bytes that `write` puts into a fresh file.
std::string BytesWrittenBy(const std::function<void(TextWriter&)>& write) {
  TempDir dir;
  TextWriter file(dir / "lines.txt", kSheetSFile);
  // Create comes before the writing and Close before the reading, so the whole text is in the file
  // when it is read back.
  file.Create();
  write(file);
  file.Close();
  return ReadFileBytes(dir / "lines.txt");
}

TEST(ValueLine, WritesBlankLabelEqualsNumberBlankUnit) {
  struct Case {
    bool blank_form;
    std::string label;
    double value;
    std::string unit;
    std::string line;  // without CR LF
  };
  // The number fills 11 characters: a minus takes the place of the leading blank, as in
  // =-3.21E-0011. Two decimals are kept with rounding, so 3.4699 becomes 3.47. The blank form has
  // 11 blanks even with an empty unit, 10 for the number and 1 before the unit.
  const Case kCases[] = {
      {false, "Polomer a1", 2.5, "mm", " Polomer a1= 2.50E+0000 mm"},
      {false, "Q03", -3.21e-11, "C", " Q03=-3.21E-0011 C"},
      {false, "Permitivita EPSILONr1 ", 4.2, "", " Permitivita EPSILONr1 = 4.20E+0000 "},
      {false, "Pomer vodivosti GAMA1/GAMA2", 3.4699, " ", " Pomer vodivosti GAMA1/GAMA2= 3.47E+0000  "},
      {false, "   x", 0.0, "", "    x= 0.00E+0000 "},  // leading blanks of a label stay
      {true, "Is", 1.0, "A", " Is=" + std::string(11, ' ') + "A"},
      {true, "(tau01)max  ", 1.0, "C/m", " (tau01)max  =" + std::string(11, ' ') + "C/m"},
      {true, "Rd", 5.0, "", " Rd=" + std::string(11, ' ')},
      {true, "C1", 5.0, "pF ", " C1=" + std::string(11, ' ') + "pF "},
  };
  for (const Case& c : kCases) {
    std::string bytes = BytesWrittenBy([&](TextWriter& file) {
      if (c.blank_form) {
        WriteBlankValueLine(file, c.label, c.value, c.unit);
      } else {
        WriteValueLine(file, c.label, c.value, c.unit);
      }
    });
    EXPECT_EQ(bytes, c.line + "\r\n") << "label \"" << c.label << "\"";
  }
}

TEST(ValueLine, BlankFormIgnoresTheValue) {
  auto blank_line = [](double value) {
    return BytesWrittenBy([&](TextWriter& file) { WriteBlankValueLine(file, "Q01", value, "C"); });
  };
  // The second value differs in sign, digits and exponent, so a part of it that reached the line
  // would show.
  EXPECT_EQ(blank_line(0.0), blank_line(-7.5e300));
}

TEST(ValueLine, CutsLabelAndUnitTo255Characters) {
  // 300 is well past the limit and 256 just one past it. Label and unit are cut each on its own,
  // the line as a whole is not: the first one comes to 524 characters before its CR LF.
  const std::string long_label(300, 'L');
  const std::string long_unit(256, 'u');
  std::string bytes = BytesWrittenBy([&](TextWriter& file) {
    WriteValueLine(file, long_label, 1.0, long_unit);
    WriteBlankValueLine(file, long_label, 1.0, long_unit);
  });
  const std::string label(255, 'L');
  const std::string unit(255, 'u');
  EXPECT_EQ(bytes, " " + label + "= 1.00E+0000 " + unit + "\r\n" + " " + label + "=" + std::string(11, ' ') +
                       unit + "\r\n");
}

TEST(SheetLines, WritesMarkersHeadingsNumberEmptyAndFreeText) {
  std::string bytes = BytesWrittenBy([](TextWriter& file) {
    // The calls follow no sheet order; each helper ends its own line. Free text passes unchanged,
    // with its blanks and equals sign.
    WriteInputHeading(file);
    WriteInputMarkerLine(file);
    WriteEmptyLine(file);
    WriteOutputHeading(file);
    WriteOutputMarkerLine(file);
    WriteAssignmentNumberLine(file, ProblemVariant::kVoltage);
    WriteAssignmentNumberLine(file, ProblemVariant::kInterfaceField);
    WriteAssignmentNumberLine(file, ProblemVariant::kPotentialAtRe);
    WriteFreeTextLine(file, " text with = and trailing blank ");
  });
  EXPECT_EQ(bytes,
            "Vstupni hodnoty:\r\n"
            "****************************\r\n"
            "\r\n"
            "Vystupni hodnoty:\r\n"
            "++++++++++++++++++++++++++++\r\n"
            "Zadani cislo :1\r\n"
            "Zadani cislo :2\r\n"
            "Zadani cislo :3\r\n"
            " text with = and trailing blank \r\n");
}

}  // namespace
}  // namespace zorbi
