// The tables of a grading as a spreadsheet opens them: the format and the
// scale a class remembers, statistics.csv and the summary of the report, and
// the files opened by LibreOffice, where it is installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "class/class_stop.h"
#include "tests/checker/checker_fixtures.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

// Runs the class tool on a small class in a temporary folder and checks the tables, the report and
// the exports it leaves there. Each test starts from the fixture's class, in which one student has
// answered and one has not, and has to grade before it can read a table. Options given to one
// grading stay in the class folder, so later runs in the same test depend on the earlier ones. The
// last test passes the tables through LibreOffice and looks at the cells it made of them.
const std::string kTemplates = std::string(kSourceDir) + "/templates";
// The UTF-8 byte-order mark. The class's own tables must begin with it, while the file for Moodle
// is compared whole below and has none.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Tries the folders of PATH from left to right and returns the first path that may be executed, or
// an empty string if there is none, which the LibreOffice test turns into a skip.
std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    // Steps over the colon. With "/usr/bin:/bin" the starts are 0 and 9; the last folder ends at
    // 13, the length, so start becomes 14 and the loop ends.
    start = end + 1;
  }
  return {};
}

// Jana returns her sheet answered with her key; "=1+1 Král", whose name a
// spreadsheet would take for a formula, returns none.
class ClassTables : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(root_ / "roster.csv", "name\nJana Nováková\n=1+1 Král\n");
    ASSERT_EQ(RunClassTool(root_, {"new", "roster.csv", "class", "--templates", kTemplates}).exit_code, 0);
    const std::string jana = root_ / "class/students/jana-novakova";
    // Only this sheet is filled in; the other stays as `new` made it, which the grading reports as
    // "no sheet returned".
    WriteFileBytes(jana + "/zorbi_s.txt",
                   SheetAnsweredWithKey(ReadFileBytes(jana + "/zorbi_s.txt"), ReadFileBytes(jana + "/zorbi_u.dat")));
  }
  // Hands back the result unchecked, because some tests expect the grading to be refused.
  RunResult Grade(const std::vector<std::string>& options = {}) const {
    std::vector<std::string> arguments = {"grade", "class"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunClassTool(root_, arguments);
  }
  std::string File(const std::string& name) const { return ReadFileBytes(root_ / ("class/" + name)); }

  // GoogleTest builds a new fixture object for each test, so settings kept by one test's class
  // cannot reach another's.
  TempDir root_;
};

TEST_F(ClassTables, SemicolonsAndAScaleGivenOnceAreKeptForEveryLaterGrading) {
  ASSERT_EQ(Grade({"--csv", ";", "--scale", "1:90,2:75,3:60,4:45,5:0"}).exit_code, 0);
  EXPECT_EQ(File("settings.txt"), "csv=;\nscale=1:90,2:75,3:60,4:45,5:0\n");
  // Run without options, so the semicolons, decimal commas and marks in the files read below can
  // only come from settings.txt.
  ASSERT_EQ(Grade().exit_code, 0);
  const std::string grades = File("grades.csv");
  EXPECT_TRUE(grades.starts_with(std::string(kBom) + "id;name;variant;accepted;total;percent;mark;status;detail;"))
      << grades;
  // Percent, mark, status and an empty detail: 100,0 reaches the limit of 90 in "1:90", so the
  // mark is 1.
  EXPECT_NE(grades.find(";100,0;1;judged;;"), std::string::npos) << grades;
  // The quoted name begins with a space, so its first character is no longer the equals sign that
  // would start a formula.
  EXPECT_NE(grades.find("1-1-kral;\" =1+1 Král\";"), std::string::npos) << grades;
  // Percent and mark stay empty for a student without a sheet, rather than showing 0 and the worst
  // mark.
  EXPECT_NE(grades.find(";;;no sheet returned;;"), std::string::npos) << grades;
  EXPECT_TRUE(File("results.csv").starts_with(std::string(kBom) + "id;label;")) << File("results.csv");
  const std::string statistics = File("statistics.csv");
  EXPECT_TRUE(statistics.starts_with(std::string(kBom) + "label;judged;answered;accepted;accepted %;")) << statistics;
  // The counts are 1 although the class has two students: a student who returned nothing is not
  // counted as judged.
  EXPECT_NE(statistics.find("\r\nIs;1;1;1;100,0;;\r\n"), std::string::npos) << statistics;

  // The summary opens the page, drawn without a script.
  const std::string report = File("report.html");
  const std::size_t summary = report.find("<section id=\"summary\">");
  ASSERT_NE(summary, std::string::npos);
  EXPECT_LT(summary, report.find("<table id=\"grades\">"));
  EXPECT_NE(report.find("1 of 2 sheets judged, 0 left out"), std::string::npos);
  EXPECT_NE(report.find("<svg "), std::string::npos);
  EXPECT_EQ(report.find("<script"), std::string::npos);

  // Given anew, and forgotten.
  ASSERT_EQ(Grade({"--csv", ",", "--scale", "none"}).exit_code, 0);
  // With the comma as separator the number has a decimal point again, and without a scale the mark
  // between 100.0 and "judged" is empty.
  EXPECT_NE(File("grades.csv").find(",100.0,,judged,,"), std::string::npos) << File("grades.csv");
  // The limits must fall from mark to mark; here mark 2 would need 95, more than the 90 of mark 1.
  EXPECT_EQ(Grade({"--scale", "1:90,2:95,5:0"}).exit_code, kExitUsage);
  EXPECT_EQ(Grade({"--csv", "|"}).exit_code, kExitUsage);
}

// The export reads the columns the record keeps behind its own five.
TEST_F(ClassTables, ExportWritesThePlatformsFileAndNamesWhoLacksTheIdentifier) {
  ASSERT_EQ(Grade().exit_code, 0);
  std::vector<std::string> record = SplitLines(File("roster.csv"));
  ASSERT_EQ(record.size(), 3u);
  // The heading and both rows get the new column, so the record keeps equally many fields in each
  // line; the second student's email is left empty.
  record[0] += ",email";
  record[1] += ",jana@school.example";
  record[2] += ",";
  WriteFileBytes(root_ / "class/roster.csv", JoinLines(record));

  const RunResult run = RunClassTool(root_, {"export", "class", "--format", "moodle", "--out", "grades-moodle.csv"});
  // The run reports failure because one student has no email, yet it still writes the file with
  // the others, as the comparison of its bytes below shows.
  EXPECT_EQ(run.exit_code, kExitRefused);
  EXPECT_NE(run.standard_error.find("=1+1 Král (1-1-kral): no email"), std::string::npos) << run.standard_error;
  EXPECT_EQ(ReadFileBytes(root_ / "grades-moodle.csv"), "Email address,Grade\r\njana@school.example,100.0\r\n");
  // This format has an email column too but does not fail over an empty one. Without --out the
  // file goes into the class folder.
  EXPECT_EQ(RunClassTool(root_, {"export", "class", "--format", "csv"}).exit_code, 0);
  EXPECT_TRUE(File("export-csv.csv").starts_with(std::string(kBom) + "id,name,email,percent,mark\r\n"));
  EXPECT_EQ(RunClassTool(root_, {"export", "class", "--format", "gradebook"}).exit_code, kExitUsage);
  // No class there: nothing is read from the folder the tool runs in.
  const RunResult none = RunClassTool(root_, {"export", "no-class", "--format", "csv", "--out", "none.csv"});
  EXPECT_EQ(none.exit_code, kExitRefused);
  EXPECT_NE(none.standard_error.find("holds no class record"), std::string::npos) << none.standard_error;
  EXPECT_FALSE(FileExists(root_ / "none.csv"));
}

// What a double-click shows: LibreOffice told nothing of the character set
// (the byte-order mark decides it) nor of formulas.
TEST_F(ClassTables, LibreOfficeReadsTheNamesTheNumbersAndNoFormula) {
  const std::string soffice = FindOnPath("soffice");
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc)";
  // The semicolon is given to the grading only; the export after it must take it from the class's
  // settings, since the filters below split all three files at character 59, the semicolon.
  ASSERT_EQ(Grade({"--csv", ";"}).exit_code, 0);
  ASSERT_EQ(RunClassTool(root_, {"export", "class", "--format", "csv"}).exit_code, 0);
  TempDir profile;
  RunOptions options;
  // A home folder of the test's own keeps LibreOffice away from the user's profile; the converted
  // pages are written there as well.
  options.environment = {"HOME=" + profile.path()};
  struct Case {
    const char* file;
    const char* filter;  // separator, quote, character set 0 (found from the file), first line, formats, language
    std::vector<const char*> cells;
  };
  // A cell with sdval was read as a number, so "100,0" must arrive as 100, while the name with the
  // equals sign must arrive as left-aligned text.
  const Case kCases[] = {
      {"grades.csv", "CSV:59,34,0,1,,1029",
       {"<td height=\"17\" align=\"left\">id<", ">Jana Nováková<", "align=\"left\"> =1+1 Král<",
        "sdval=\"100\""}},
      {"results.csv", "CSV:59,34,0,1,,1029", {">id<", "align=\"left\">yes<"}},
      {"export-csv.csv", "CSV:59,34,0,1,,1029", {">id<", ">Jana Nováková<", "align=\"left\"> =1+1 Král<", "sdval=\"100\""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const RunResult run = RunProgram(soffice,
                                     {"--headless", std::string("--infilter=") + c.filter, "--convert-to", "html",
                                      "--outdir", profile.path(), root_ / ("class/" + std::string(c.file))},
                                     options);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    // Cuts the four characters of ".csv" to find the page: "grades.csv" becomes "grades.html".
    std::string html = ReadFileBytes(profile / (std::string(c.file).substr(0, std::string(c.file).size() - 4) + ".html"));
    for (const char* cell : c.cells) EXPECT_NE(html.find(cell), std::string::npos) << cell;
    // These bytes are a capital A with tilde in UTF-8, which appears when the first byte of "á"
    // (C3 A1) is taken for a Latin-1 character and encoded again.
    EXPECT_EQ(html.find("\xC3\x83"), std::string::npos) << "UTF-8 read as Latin-1";
  }
}

}  // namespace
}  // namespace zorbi::testing
