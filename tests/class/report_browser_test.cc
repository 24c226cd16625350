// report.html as a real browser parses it: headless Chromium, nothing fetched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/checker/checker_fixtures.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

// The browser on the search path, empty when there is none.
std::string FindChromium() {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  // The bound is <= so that the last folder, which no colon ends, gets its turn. "/usr/bin:/bin"
  // gives start 0 and end 8, then 9 and 13; start 14 ends the loop.
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    for (const char* name : {"chromium", "chromium-browser"}) {
      std::string candidate = folders.substr(start, end - start) + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

TEST(ReportInBrowser, OneRowPerStudentWithTheCountsOfGradesCsv) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium; .ci/class installs it)";

  TempDir root;
  // The second name carries tags and an ampersand: written into the page unescaped, it would
  // become a real b element, which the check at the end looks for.
  WriteFileBytes(root / "roster.csv", "name\nJana Nováková\nPetr <b>Král</b> & syn\nEva Malá\n");
  ASSERT_EQ(RunClassTool(root, {"new", "roster.csv", "class", "--templates", std::string(kSourceDir) + "/templates"})
                .exit_code,
            0);
  const std::string c = root / "class";
  const std::string jana = c + "/students/jana-novakova/";
  // Answered before grading, and for one student alone, so that the rows compared below do not all
  // hold the same counts.
  WriteFileBytes(jana + "zorbi_s.txt",
                 SheetAnsweredWithKey(ReadFileBytes(jana + "zorbi_s.txt"), ReadFileBytes(jana + "zorbi_u.dat")));
  ASSERT_EQ(RunClassTool(root, {"grade", "class"}).exit_code, 0);

  TempDir profile;
  // The 120 is for timeout: a browser still running after that many seconds is ended, and the exit
  // code is then not 0.
  std::vector<std::string> arguments = {"120", chromium, "--headless", "--disable-gpu", "--no-first-run",
                                        "--disable-background-networking", "--disable-component-update",
                                        "--disable-sync", "--user-data-dir=" + profile.path()};
  if (::geteuid() == 0) arguments.push_back("--no-sandbox");  // the sandbox refuses to run as root
  arguments.push_back("--dump-dom");
  arguments.push_back("file://" + c + "/report.html");
  RunOptions options;
  options.environment = {"HOME=" + profile.path()};
  RunResult browser = RunProgram("/usr/bin/timeout", arguments, options);
  ASSERT_EQ(browser.exit_code, 0) << browser.standard_error;
  // The tree as the browser built it, written out again, not the bytes of report.html.
  const std::string& dom = browser.standard_output;

  std::vector<std::vector<std::string>> grades = CsvRows(c + "/grades.csv");
  // The text of the cell that `marker` opens, within `row`.
  auto cell = [](const std::string& row, const std::string& marker) {
    // The marker ends with the tag's ">", so the text starts right behind it and runs to the next
    // "<". A missing cell gives a text that no count equals.
    std::size_t start = row.find(marker);
    if (start == std::string::npos) return std::string("(no cell)");
    start += marker.size();
    return row.substr(start, row.find('<', start) - start);
  };
  std::size_t rows = 0;
  // The class attribute is left open in the search, so rows with further classes after "student"
  // count too.
  for (std::size_t at = dom.find("<tr class=\"student"); at != std::string::npos;
       at = dom.find("<tr class=\"student", at + 1), ++rows) {
    // More rows in the page than in the CSV must stop here, before grades is indexed past its end.
    ASSERT_LT(rows, grades.size());
    // Cut at the row's end, so that a missing cell is not found in the next student's row.
    const std::string row = dom.substr(at, dom.find("</tr>", at) - at);
    EXPECT_EQ(cell(row, "class=\"number accepted\">"), grades[rows][3]) << grades[rows][0];
    EXPECT_EQ(cell(row, "class=\"number total\">"), grades[rows][4]) << grades[rows][0];
  }
  EXPECT_EQ(rows, grades.size());
  EXPECT_EQ(dom.find("<b>"), std::string::npos) << "a name is text, never markup";
  EXPECT_EQ(dom.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace zorbi::testing
