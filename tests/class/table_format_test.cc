// The cells of the class's tables as a spreadsheet takes them, the marks of
// a scale, the summary's counts and the files the learning platforms import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class/class_statistics.h"
#include "class/grade_export.h"
#include "class/mark_scale.h"
#include "class/table_format.h"

namespace zorbi {
namespace {

// Each row takes the way of a real cell: the separator gives the format, a number of ours passes
// through NumberCell, and TableLine then adds what quoting and protection the cell needs.
TEST(TableCells, WrittenCellsRunNothingAndShowWhatWasWritten) {
  struct Case {
    const char* what;
    char separator;
    const char* cell;
    bool our_number;  // written by us with a decimal point
    // The cell alone, without the id and the separator that the test puts in front of it.
    const char* written;
  };
  // A cell that could start a formula gets a blank in front and is quoted, even if it holds no
  // separator: =1+1 Král becomes " =1+1 Král" with its quotes. Inner quotes are doubled. A leading
  // minus is left alone when a number follows, with nothing behind it or with a unit after a
  // blank, so -5 V stays, while -2.21E-0010C gets the blank.
  const Case kCases[] = {
      {"a student's formula stays text", ',', "=HYPERLINK(\"http://x\",\"y\")", false,
       "\" =HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"a formula of a name", ',', "=1+1 Král", false, "\" =1+1 Král\""},
      {"@, + and a tab ask for the blank", ',', "@SUM(A1)", false, "\" @SUM(A1)\""},
      {"plus", ',', "+A1", false, "\" +A1\""},
      {"a tab", ',', "\tx", false, "\" \tx\""},
      {"a negative answer with its unit glued on: no apostrophe", ',', "-2.21E-0010C", false, "\" -2.21E-0010C\""},
      {"a negative number stays a number", ',', "-2.21E-0010", false, "-2.21E-0010"},
      {"a number with its unit apart stays", ',', "-5 V", false, "-5 V"},
      {"plain text as it is", ',', "Jana Nováková", false, "Jana Nováková"},
      {"a comma is quoted where it separates", ',', "sigma01 off, see", false, "\"sigma01 off, see\""},
      {"under ; a comma is no separator", ';', "sigma01 off, see", false, "sigma01 off, see"},
      {"under ; a semicolon is quoted", ';', "a;b", false, "\"a;b\""},
      {"our numbers get decimal commas", ';', "-99.9", true, "-99,9"},
      {"and stay numbers", ';', "-2.58E-0008", true, "-2,58E-0008"},
      {"under , a point", ',', "-99.9", true, "-99.9"},
      {"a student's text keeps its decimal point", ';', "-1.60*10^-0007", false, "\" -1.60*10^-0007\""},
      {"a negative number with a decimal comma stays under ;", ';', "-2,5", false, "-2,5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TableFormat format;
    ASSERT_TRUE(TableFormatFromText(std::string(1, c.separator), &format));
    // Only numbers of ours are converted: under a semicolon -99.9 becomes -99,9. Text of a student
    // skips this step and keeps its point.
    const std::string cell = c.our_number ? NumberCell(c.cell, format) : std::string(c.cell);
    std::string line;
    // The plain id cell in front makes TableLine write a separator, so the comparison also shows
    // that the right one is used.
    TableLine({"id", cell}, format, line);
    EXPECT_EQ(line, std::string("id") + c.separator + c.written);
  }
  TableFormat format;
  // A tab is refused as a separator; the rows above show the comma and the semicolon accepted.
  EXPECT_FALSE(TableFormatFromText("\t", &format));
}

// A byte that asks something of its cell is found wherever it stands: at
// either end, in the first block of sixteen, in the padded rest behind it.
TEST(TableCells, EachByteIsSeenWhereverItStands) {
  struct Case {
    char separator;
    const char* inserted;
    const char* written;  // what stands for it in the line
    bool quoted;
  };
  // The a in front of the CR keeps it from being the first byte of the cell when it is inserted at
  // place 0. The byte 0xFF is not valid UTF-8 and is written as the three bytes of U+FFFD; valid
  // characters and the control byte 0x01 pass unchanged and unquoted.
  const Case kCases[] = {
      {',', ",", ",", true},
      {',', "\"", "\"\"", true},
      {',', "\n", "\n", true},
      {',', "a\r", "a\r", true},  // a CR in front asks for the inert blank as well
      {',', ";", ";", false},
      {';', ";", ";", true},
      {';', ",", ",", false},
      {',', "\x01", "\x01", false},
      {',', "\xC3\xA1", "\xC3\xA1", false},
      {',', "\xFF", "\xEF\xBF\xBD", false},
  };
  for (const Case& c : kCases) {
    TableFormat format;
    ASSERT_TRUE(TableFormatFromText(std::string(1, c.separator), &format));
    // Up to 40 filler bytes reach past two blocks of sixteen. With each length tried at each place
    // from 0 to the length itself, a row makes 1 + 2 + ... + 41 = 861 lines.
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        const std::string before(at, 'x');
        const std::string behind(length - at, 'x');
        std::string line;
        TableLine({before + c.inserted + behind}, format, line);
        // Quotes enclose the whole cell, wherever the byte that asked for them stands.
        const std::string quote = c.quoted ? "\"" : "";
        EXPECT_EQ(line, quote + before + c.written + behind + quote) << c.inserted << " at " << at << " of " << length;
      }
    }
  }
}

// 1 of 16 is exactly 6.25 and tells the rounding apart: half up gives 6.3, half to even would give
// 6.2. With a total of 0 there is no percentage, so the text is empty and not 0.0.
TEST(TableCells, PercentIsRoundedHalfUpInTenths) {
  EXPECT_EQ(PercentText(2, 3), "66.7");
  EXPECT_EQ(PercentText(1, 8), "12.5");
  EXPECT_EQ(PercentText(1, 16), "6.3");  // 6.25
  EXPECT_EQ(PercentText(22, 22), "100.0");
  EXPECT_EQ(PercentText(0, 22), "0.0");
  EXPECT_EQ(PercentText(0, 0), "");
}

TEST(MarkScaleTest, MarksByTheLowestPercentageReachedWithoutRounding) {
  MarkScale scale;
  std::string why;
  ASSERT_TRUE(MarkScale::FromText("1:90,2:75,3:60,4:45,5:0", &scale, &why)) << why;
  struct Case {
    int accepted, total;
    const char* mark;
  };
  // 3 of 4 is exactly 75 and reaches mark 2; 89 of 100 misses 90 and gets 2 as well. 14 of 23 is
  // about 60.9 and gives 3, 13 of 23 about 56.5 and gives 4. A total of 0 gives no mark, whereas 0
  // of 22 gives the lowest.
  const Case kCases[] = {{9, 10, "1"}, {22, 22, "1"}, {89, 100, "2"}, {3, 4, "2"},
                         {14, 23, "3"}, {13, 23, "4"}, {0, 22, "5"}, {0, 0, ""}};
  for (const Case& c : kCases) EXPECT_EQ(scale.MarkOf(c.accepted, c.total), c.mark) << c.accepted << "/" << c.total;

  // Refused in turn: a limit that rises, a scale that does not end at 0, a limit above 100, an
  // entry without a colon, one without a mark, a limit that is not a number, and an empty entry.
  // Each refusal has to give a reason.
  for (const char* bad : {"1:90,2:95,5:0", "1:90,2:75", "1:101,5:0", "1,5:0", ":90,5:0", "1:9x,5:0", "1:90,,5:0"}) {
    MarkScale refused;
    EXPECT_FALSE(MarkScale::FromText(bad, &refused, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
  MarkScale none;
  // An empty text is accepted and means that no marks are given; MarkOf then returns an empty text
  // for any result.
  ASSERT_TRUE(MarkScale::FromText("", &none, &why));
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.MarkOf(1, 2), "");
}

// Builds a line whose second member is the same throughout, so that the lines differ only in
// label, acceptance and reason.
FeedbackLine Line(const char* label, bool accepted, const std::string& reason = {}) {
  return {label, "1", accepted, reason};
}

// Over the three sheets C1 is accepted 0 times, W twice and U three times, which gives the order
// C1, W, U although U comes first on every sheet.
TEST(ClassStatisticsTest, TheHardestLabelFirstWithItsMostCommonReasonOfAKind) {
  const PageWords& words = WordsFor(PageLanguage::kEnglish);
  ClassStatistics statistics(words);
  // The power of ten told with the student's own text: one kind all the same.
  statistics.AddJudged(1, 3,
                       {Line("U", true), Line("C1", false, Filled(words.power_written, {"*10^-0007", "1.6"})),
                        Line("W", false, std::string(words.no_answer))});
  statistics.AddJudged(2, 3,
                       {Line("U", true), Line("C1", false, Filled(words.power_written, {"x10^3", "2"})),
                        Line("W", true)});
  statistics.AddJudged(2, 3, {Line("U", true), Line("C1", false, std::string(words.wrong_sign)), Line("W", true)});
  statistics.AddLeftOut();
  // Four students: the three judged sheets and the one left out.
  for (int i = 0; i < 4; ++i) statistics.AddStudent();

  const std::vector<ClassStatistics::Label> labels = statistics.Labels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].label, "C1");
  EXPECT_EQ(labels[0].accepted, 0);
  // The two reasons about the power of ten count together although their inserted texts differ,
  // which makes 2 against 1 for the wrong sign. The reason is reported with an ellipsis in place
  // of each inserted text.
  EXPECT_EQ(labels[0].most_common_times, 2);
  EXPECT_EQ(labels[0].most_common_reason, "the power of ten written as \xE2\x80\xA6 is not read (read as \xE2\x80\xA6)");
  EXPECT_EQ(labels[1].label, "W");
  EXPECT_EQ(labels[1].answered, 2) << "no answer is not an answer";
  EXPECT_EQ(labels[2].label, "U");
  EXPECT_EQ(labels[2].most_common_reason, "");
  // 33 % and 67 %: the fourth and the seventh bar.
  EXPECT_EQ(statistics.scores()[3], 1);
  EXPECT_EQ(statistics.scores()[6], 2);
  EXPECT_EQ(statistics.judged(), 3);
  EXPECT_EQ(statistics.left_out(), 1);
}

// The columns as the platforms' gradebook imports document them.
TEST(GradeExportTest, EachPlatformGetsItsColumnsAndAStudentWithoutAnIdentifierIsNamed) {
  const std::vector<std::string> kept = {"E-mail", "Třída", "SIS User ID"};
  // The third member holds the values of the kept columns in the order of their headings above.
  // Petr Král has neither an email nor an SIS User ID; Eva Malá has both but no percentage, so she
  // is exported with an empty grade.
  const std::vector<ExportStudent> students = {
      {"jana-novakova", "Jana Nováková", {"jana@school.example", "3.A", "S100"}, "90.9", "1"},
      {"petr-kral", "Petr Král", {"", "3.A", ""}, "50.0", "4"},
      {"eva-mala", "=1+1 Malá", {"eva@school.example", "3.B", "S102"}, "", ""},
  };
  struct Case {
    ExportFormat format;
    bool with_mark;
    const char* bytes;
    std::size_t missing;
  };
  // The Moodle and Canvas files leave Petr Král out and report him as missing. The general CSV
  // keeps him, carries over all kept columns and begins with a byte order mark. For Canvas the
  // email becomes the login, Třída the section, and the title passed in heads the grade column.
  const Case kCases[] = {
      {ExportFormat::kMoodle, false,
       "Email address,Grade\r\njana@school.example,90.9\r\neva@school.example,\r\n", 1},
      {ExportFormat::kMoodle, true,
       "Email address,Grade,Mark\r\njana@school.example,90.9,1\r\neva@school.example,,\r\n", 1},
      {ExportFormat::kCanvas, false,
       "Student,ID,SIS User ID,SIS Login ID,Section,Capacitor\r\n"
       "Jana Nováková,,S100,jana@school.example,3.A,90.9\r\n"
       "\" =1+1 Malá\",,S102,eva@school.example,3.B,\r\n",
       1},
      {ExportFormat::kCsv, true,
       "\xEF\xBB\xBFid,name,E-mail,Třída,SIS User ID,percent,mark\r\n"
       "jana-novakova,Jana Nováková,jana@school.example,3.A,S100,90.9,1\r\n"
       "petr-kral,Petr Král,,3.A,,50.0,4\r\n"
       "eva-mala,\" =1+1 Malá\",eva@school.example,3.B,S102,,\r\n",
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    const ExportTable table = MakeExport(c.format, kept, students, c.with_mark, "Capacitor", TableFormat{});
    EXPECT_EQ(table.bytes, c.bytes);
    // Must hold before missing[0] is read below.
    ASSERT_EQ(table.missing.size(), c.missing);
    if (c.missing != 0) {
      EXPECT_NE(table.missing[0].find("Petr Král (petr-kral)"), std::string::npos);
    }
  }
  // Without an email the ID number is the identifier.
  const ExportTable by_number = MakeExport(ExportFormat::kMoodle, {"ID number"}, {{"jana", "Jana", {"00123"}, "75.0", ""}},
                                           false, "Capacitor", TableFormat{});
  // The number is copied as text, so its leading zeros survive.
  EXPECT_EQ(by_number.bytes, "ID number,Grade\r\n00123,75.0\r\n");
}

}  // namespace
}  // namespace zorbi
