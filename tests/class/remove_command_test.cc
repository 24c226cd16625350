// zorbi-class remove: a student withdrawn, his row gone from the record and
// the tables, his files kept under withdrawn/<id>/ at their own places, his
// id and his key never given to a new student.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "class/class_record.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

const std::string kTemplates = std::string(kSourceDir) + "/templates";
// No ids are given, so they are made from the names, petr-kral for one. He stands in the middle on
// purpose: rows before and behind him show that only his is taken.
constexpr const char* kRoster = "name,password\nTereza Nová,heslo1\nPetr Král,heslo2\nJana Malá,heslo3\n";

// A class of kRoster whose Petr Král has a sheet kept from a grading.
void SetUpClass(const TempDir& root) {
  WriteFileBytes(root / "roster.csv", kRoster);
  ASSERT_EQ(RunClassTool(root, {"new", "roster.csv", "class", "--templates", kTemplates}).exit_code, 0);
  // His sheet goes back as it was made, without answers: these tests need a kept sheet to move,
  // not a good grade.
  WriteFileBytes(root / "petr-kral.txt", ReadFileBytes(root / "class/students/petr-kral/zorbi_s.txt"));
  ASSERT_EQ(RunClassTool(root, {"grade", "class", "petr-kral.txt"}).exit_code, 0);
}

// The folder's files whose paths begin with `prefix`, by the rest of their paths.
std::map<std::string, std::string> FilesUnder(const std::map<std::string, std::string>& files,
                                              const std::string& prefix) {
  // The prefix is compared as text and need not end at a folder: "print/petr-kral" also takes
  // files whose names go on from there. Cutting it off turns "students/petr-kral/zorbi_s.txt" into
  // "zorbi_s.txt", so files from two places can be compared as equal maps.
  std::map<std::string, std::string> under;
  for (const auto& [path, bytes] : files)
    if (path.starts_with(prefix)) under[path.substr(prefix.size())] = bytes;
  return under;
}

TEST(RemoveCommand, WithdrawsAStudentWithHisFilesKeptAndTheNextGradingWithoutHim) {
  TempDir root;
  SetUpClass(root);
  // Taken before the removal, as the measure for each file moved and for the archive that must
  // stay.
  const std::map<std::string, std::string> before = SnapshotFolder(root / "class");
  const std::string record = ReadFileBytes(root / "class/roster.csv");
  const std::vector<std::string> lines = SplitLines(record);
  // The header and three students; his row is lines[2], which the checks below rely on.
  ASSERT_EQ(lines.size(), 4u);

  // The id is given in capitals, and the student is found all the same; the message and the folder
  // use the id as the record has it.
  const RunResult run = RunClassTool(root, {"remove", "class", "PETR-KRAL"});
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_NE(run.standard_output.find("Petr Král (petr-kral) withdrawn"), std::string::npos) << run.standard_output;

  const std::map<std::string, std::string> after = SnapshotFolder(root / "class");
  EXPECT_EQ(ReadFileBytes(root / "class/roster.csv"), lines[0] + "\r\n" + lines[1] + "\r\n" + lines[3] + "\r\n");
  // His row is kept under the record's header, so the file can be read as a record of one student.
  EXPECT_EQ(ReadFileBytes(root / "class/withdrawn/petr-kral/roster.csv"), lines[0] + "\r\n" + lines[2] + "\r\n");
  // Each of his files at its own place under withdrawn/petr-kral/, byte for byte.
  for (const char* place : {"students/petr-kral/", "print/petr-kral", "returned/petr-kral/", "feedback/petr-kral."}) {
    SCOPED_TRACE(place);
    // Without this check an empty place would pass, since nothing moved equals nothing found.
    EXPECT_FALSE(FilesUnder(before, place).empty());
    EXPECT_EQ(FilesUnder(after, std::string("withdrawn/petr-kral/") + place), FilesUnder(before, place));
    EXPECT_TRUE(FilesUnder(after, place).empty());
  }
  // The archive is an archive.
  EXPECT_EQ(FilesUnder(after, "archive/"), FilesUnder(before, "archive/"));

  // The class given as its own returned sheets: his kept files are none.
  const RunResult grading = RunClassTool(root, {"grade", "class", "class"});
  ASSERT_EQ(grading.exit_code, 0) << grading.standard_error;
  const auto grades = CsvRows(root / "class/grades.csv");
  ASSERT_EQ(grades.size(), 2u);
  EXPECT_EQ(grades[0][0], "tereza-nova");
  EXPECT_EQ(grades[1][0], "jana-mala");
  EXPECT_EQ(ReadFileBytes(root / "class/report.html").find("petr-kral"), std::string::npos);
}

TEST(RemoveCommand, WhatCannotBeWithdrawnIsRefusedAndNothingChanges) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exit_code;
    const char* told;  // part of standard error
  };
  // Code 1 is a refusal of a well-formed command, 64 a command given wrongly. The path among the
  // ids leads to a real student's folder, so it would do damage if an id were joined to a path
  // before being looked up in the record.
  const Case kCases[] = {
      {"no such id", {"remove", "class", "nobody"}, 1, "lists no student with the id \"nobody\""},
      {"a path for an id", {"remove", "class", "../class/students/jana-mala"}, 1, "lists no student with the id"},
      {"no class there", {"remove", "elsewhere", "petr-kral"}, 1, "holds no class record"},
      {"no id", {"remove", "class"}, 64, "needs a CLASSDIR and the ID"},
      {"an unknown option", {"remove", "class", "petr-kral", "--force"}, 64, "unknown option --force"},
  };
  TempDir root;
  SetUpClass(root);
  // One class and one snapshot serve all five cases, since each must leave the folder as it was.
  const std::map<std::string, std::string> before = SnapshotFolder(root / "class");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const RunResult run = RunClassTool(root, c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.standard_error.find(c.told), std::string::npos) << run.standard_error;
    EXPECT_EQ(SnapshotFolder(root / "class"), before);
  }
}

TEST(RemoveCommand, NothingIsMovedThroughAFolderOfTheClassThatIsALink) {
  TempDir root;
  SetUpClass(root);
  // The real folder moves out of the class and a link takes its name. The target is relative to
  // class/, so ../elsewhere is the folder beside it.
  std::filesystem::rename(root / "class/returned", root / "elsewhere");
  std::error_code error;
  std::filesystem::create_directory_symlink("../elsewhere", root / "class/returned", error);
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  // Covers `root` and not only the class, because a move through the link would change files in
  // elsewhere. Equal snapshots also show that his other files were not moved before the link was
  // noticed.
  const std::map<std::string, std::string> before = SnapshotFolder(root.path());
  const RunResult run = RunClassTool(root, {"remove", "class", "petr-kral"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.standard_error.find("class/returned is a symbolic link"), std::string::npos) << run.standard_error;
  EXPECT_EQ(SnapshotFolder(root.path()), before);
}

TEST(RemoveCommand, AWithdrawnStudentsIdAndKeyAreNeverGivenAgain) {
  struct Case {
    const char* name;
    const char* roster;
    const char* told;
  };
  // Three ways back to what was withdrawn: an id made again from the name, an id written in the
  // roster, and a password that gives the same key. HESLO2 is refused like heslo2, since case
  // makes no difference to the key. The empty cells leave the other students' ids and passwords as
  // they are.
  const Case kCases[] = {
      {"his name still in the roster", kRoster,
       "the id \"petr-kral\" made from the name is that of a student withdrawn from the class"},
      {"his id given to another", "name,id\nTereza Nová,\nPavel Kos,petr-kral\nJana Malá,\n",
       "the id \"petr-kral\" of Pavel Kos is that of a student withdrawn from the class"},
      {"his password given to another", "name,password\nTereza Nová,\nPavel Kos,HESLO2\nJana Malá,\n",
       "as that of Petr Král (petr-kral), withdrawn from the class"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    SetUpClass(root);
    ASSERT_EQ(RunClassTool(root, {"remove", "class", "petr-kral"}).exit_code, 0);
    // Removing him twice is no error: the second run says so, exits with 0, and a repeated command
    // does no harm.
    const RunResult again = RunClassTool(root, {"remove", "class", "petr-kral"});
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_NE(again.standard_output.find("petr-kral is withdrawn from class already"), std::string::npos);
    // Taken after the removal, so the refused `new` is measured against the class without him: not
    // one student of the roster may be changed.
    const std::map<std::string, std::string> before = SnapshotFolder(root / "class");
    WriteFileBytes(root / "roster.csv", c.roster);
    const RunResult run = RunClassTool(root, {"new", "roster.csv", "class", "--templates", kTemplates});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.standard_error.find(c.told), std::string::npos) << run.standard_error;
    EXPECT_EQ(SnapshotFolder(root / "class"), before);
  }
}

// The record without a row keeps every other byte as it was read, a
// spreadsheet's saving included; the row kept beside it is the header and
// that row.
TEST(RemoveCommand, TheRecordLosesTheRowAndNothingElse) {
  // Builds one row, with the id used as the name too. The key and variant are worked out from the
  // password by KeyFromPassword, so each row agrees with itself as a row written by the tool does.
  auto row = [](const std::string& id, const std::string& password, char separator, const char* end) {
    Student student;
    student.password = password;
    EXPECT_TRUE(KeyFromPassword(student));
    const std::string s(1, separator);
    return id + s + id + s + password + s + std::to_string(student.key) + s +
           std::to_string(static_cast<int>(student.variant)) + end;
  };
  const std::string header = "id,name,password,key,variant\r\n";
  // As a spreadsheet may save it: a byte order mark, semicolons and bare LF. All three must
  // survive, in the record left and in the row kept.
  const std::string spreadsheet = "\xEF\xBB\xBFid;name;password;key;variant\n";
  struct Case {
    const char* name;
    std::string record;
    std::size_t row;
    std::string without;
    std::string kept;
  };
  // The row number counts students from 0, without the header. In the last case the file ends
  // without a line end: the record left ends with row a's own CRLF, while row b, kept on its own,
  // is given one.
  const Case kCases[] = {
      {"the middle row", header + row("a", "h1", ',', "\r\n") + row("b", "h2", ',', "\r\n") + row("c", "h3", ',', "\r\n"),
       1, header + row("a", "h1", ',', "\r\n") + row("c", "h3", ',', "\r\n"), header + row("b", "h2", ',', "\r\n")},
      {"the first of a spreadsheet's", spreadsheet + row("a", "h1", ';', "\n") + row("b", "h2", ';', "\n"), 0,
       spreadsheet + row("b", "h2", ';', "\n"), spreadsheet + row("a", "h1", ';', "\n")},
      {"the last, without its line end", header + row("a", "h1", ',', "\r\n") + row("b", "h2", ',', ""), 1,
       header + row("a", "h1", ',', "\r\n"), header + row("b", "h2", ',', "\r\n")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    WriteFileBytes(root / "roster.csv", c.record);
    ClassRecord record;
    // A result that tests false means the record was read. No lock is needed here, as no other run
    // knows this folder.
    ASSERT_FALSE(ReadClassRecordUnlocked(ClassFolder(root.path()), &record));
    ASSERT_GT(record.size(), c.row);
    EXPECT_EQ(ClassRecordBytesWithout(record, c.row), c.without);
    EXPECT_EQ(ClassRecordBytesOfRow(record, c.row), c.kept);
  }
}

}  // namespace
}  // namespace zorbi::testing
