// Each judged student's feedback, and the one language of every page and
// table of a grading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/checker/checker_fixtures.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

// Grades a class in which one sheet holds a wrong result and a decimal comma, then reads the
// feedback, tables and pages written for it. The first test checks that the feedback gives reasons
// without giving away the key's value; the second follows the language setting through several
// gradings of one class. Both rely on the two edits made in SetUp, and the second also on the
// order of its gradings.
const std::string kTemplates = std::string(kSourceDir) + "/templates";

class FeedbackAndLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(root_ / "roster.csv", "name\nJana Nováková\nPetr Král\n");
    ASSERT_EQ(RunClassTool(root_, {"new", "roster.csv", "class", "--templates", kTemplates}).exit_code, 0);
    // Jana answers with her key, but Gs off and the result behind it with a decimal comma.
    const std::string jana = root_ / "class/students/jana-novakova";
    // Kept so that the feedback can be searched for the key's own value of Gs.
    key_ = ReadFileBytes(jana + "/zorbi_u.dat");
    std::vector<std::string> lines = SplitLines(SheetAnsweredWithKey(ReadFileBytes(jana + "/zorbi_s.txt"), key_));
    const std::size_t plus = FirstPlusLine(lines);
    lines[plus + 2] = " Gs= 9.99E+0009 S";
    // Changes the first decimal point of the line. The line must have one: replace throws when
    // find returns npos.
    lines[plus + 3].replace(lines[plus + 3].find('.'), 1, ",");
    WriteFileBytes(jana + "/zorbi_s.txt", JoinLines(lines));
  }
  RunResult Grade(const std::vector<std::string>& options = {}) const {
    std::vector<std::string> arguments = {"grade", "class"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunClassTool(root_, arguments);
  }
  std::string File(const std::string& name) const { return ReadFileBytes(root_ / ("class/" + name)); }

  TempDir root_;
  std::string key_;
};

TEST_F(FeedbackAndLanguage, FeedbackHoldsTheResultsAndReasonsButNoKeyValue) {
  ASSERT_EQ(Grade().exit_code, 0);
  for (const std::string name : {"feedback/jana-novakova.html", "feedback/jana-novakova.txt"}) {
    SCOPED_TRACE(name);
    const std::string feedback = File(name);
    EXPECT_NE(feedback.find("9.99E+0009 S"), std::string::npos);
    EXPECT_NE(feedback.find("off by more than 5 %"), std::string::npos);
    EXPECT_NE(feedback.find("a comma in the number: write a decimal point"), std::string::npos);
    // The key's value of the wrong result is nowhere: only her own answers are.
    const std::vector<std::string> key_lines = SplitLines(key_);
    // The key lists its results in the same order as the sheet, so Gs is again two lines below the
    // first plus line.
    const std::string& gs = key_lines[FirstPlusLine(key_lines) + 2];
    // Takes the text between the equals sign and the unit: from " Gs= 9.99E+0009 S" it would be
    // "9.99E+0009".
    const std::size_t begin = gs.find_first_not_of(' ', gs.find('=') + 1);
    const std::string value = gs.substr(begin, gs.find(' ', begin) - begin);
    // An empty or very short value would be found in nearly any row, so the search below would
    // prove nothing.
    ASSERT_GE(value.size(), 9u) << gs;
    // Another result may have the same value: Gs's own row is looked at.
    const std::size_t row = feedback.find("Gs");
    ASSERT_NE(row, std::string::npos);
    // The row runs from the first "Gs" to the end of that line, in the page and in the text file
    // alike.
    const std::string gs_row = feedback.substr(row, feedback.find('\n', row) - row);
    // Her own answer in the row shows that the right piece was cut out before the key's value is
    // declared absent from it.
    EXPECT_NE(gs_row.find("9.99E+0009"), std::string::npos) << gs_row;
    EXPECT_EQ(gs_row.find(value), std::string::npos) << gs_row;
  }
  // Petr returned nothing: no feedback.
  EXPECT_FALSE(FileExists(root_ / "class/feedback/petr-kral.html"));
}

TEST_F(FeedbackAndLanguage, ALanguageGivenOnceIsKeptByTheClassForEveryPage) {
  ASSERT_EQ(Grade().exit_code, 0);
  // The protocol and the results of this first grading, made without a language, are the measure
  // for the later ones.
  const std::string protocol = File("students/jana-novakova/zorbi_p.txt");
  const std::string english_results = File("results.csv");
  EXPECT_TRUE(english_results.starts_with("\xEF\xBB\xBF" "id,label,key value,student text,value read,deviation %,accepted,reason"));
  EXPECT_NE(File("report.html").find("<html lang=\"en\">"), std::string::npos);

  ASSERT_EQ(Grade({"--lang", "cs"}).exit_code, 0);
  EXPECT_EQ(File("settings.txt"), "lang=cs\n");
  // No language is given here, so the Czech files checked below must follow from settings.txt.
  ASSERT_EQ(Grade().exit_code, 0);
  for (const std::string name : {"report.html", "feedback/jana-novakova.html", "feedback/jana-novakova.txt",
                                 "results.csv", "grades.csv"}) {
    SCOPED_TRACE(name);
    const std::string page = File(name);
    for (const char* english : {"accepted;", ">Accepted<", ",accepted,", "judged", "no sheet returned", "off by more", "Results"})
      EXPECT_EQ(page.find(english), std::string::npos) << english;
  }
  EXPECT_NE(File("report.html").find("<html lang=\"cs\">"), std::string::npos);
  EXPECT_NE(File("grades.csv").find("list neodevzdán"), std::string::npos);
  // The protocol is the checker's, in every language.
  EXPECT_EQ(File("students/jana-novakova/zorbi_p.txt"), protocol);

  // A language the tool does not know fails the run and must leave the remembered one in place.
  EXPECT_NE(Grade({"--lang", "de"}).exit_code, 0);
  EXPECT_EQ(File("settings.txt"), "lang=cs\n");
  ASSERT_EQ(Grade({"--lang=en"}).exit_code, 0);
  // Back in English the table equals the first one byte for byte, so the Czech gradings between
  // have left no trace in it.
  EXPECT_EQ(File("results.csv"), english_results);
}

}  // namespace
}  // namespace zorbi::testing
