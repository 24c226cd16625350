// The whole loop on a temporary class folder: new, sheets returned in place
// and by mail, grade, new again. Every sheet, key and protocol is compared with
// what zorbi-gen and zorbi-check write for the same password and sheet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/checker/checker_fixtures.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

// The bytes of one student's two files, read right after they were made, so that a test may
// overwrite or remove the files and still have the originals.
struct Made {
  std::string sheet;
  std::string key;
};

// What zorbi-gen writes for `password` in a folder of its own.
Made GeneratedFor(const std::string& password) {
  TempDir folder;
  CopyShippedTemplatesInto(folder.path());
  RunOptions options;
  options.working_directory = folder.path();
  RunResult run = RunProgram(kGeneratorPath, {password}, options);
  // An EXPECT, because gtest's ASSERT macros return without a value and so cannot stand in a
  // function that returns one.
  EXPECT_EQ(run.exit_code, 0);
  return {ReadFileBytes(folder / "zorbi_s.txt"), ReadFileBytes(folder / "zorbi_u.dat")};
}

// What zorbi-check writes for `sheet` against `key`.
std::string CheckedProtocol(const std::string& key, const std::string& sheet) {
  // A folder of its own keeps the checker away from the class; it finds the key and the sheet
  // there by their fixed names and leaves its protocol beside them.
  TempDir folder;
  WriteFileBytes(folder / "zorbi_u.dat", key);
  WriteFileBytes(folder / "zorbi_s.txt", sheet);
  EXPECT_EQ(RunCheckerIn(folder).exit_code, 0);
  return ReadFileBytes(folder / "zorbi_p.txt");
}

// Answers the whole sheet from the key, then overwrites the line two below the first plus line.
// The tests count on Gs being the single wrong result, so a template that moves that line breaks
// them.
std::string WithOneWrongResult(const std::string& sheet, const std::string& key) {
  std::vector<std::string> lines = SplitLines(SheetAnsweredWithKey(sheet, key));
  std::size_t first = FirstPlusLine(lines);
  lines[first + 2] = " Gs= 9.99E+0009 S";
  return JoinLines(lines);
}

// As an editor may save a sheet: LF line ends, no blanks at the line ends,
// small e in the exponents.
std::string AsAnEditorSavesIt(const std::string& text) {
  std::string saved;
  for (const std::string& line : SplitLines(text)) {
    // On a line of nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the line
    // becomes empty.
    std::string bare = line.substr(0, line.find_last_not_of(' ') + 1);
    // Changes "E-" only, so 1.60E-0019 becomes 1.60e-0019 while an "E+" stays. The search may go
    // on from the same place, since the letter there no longer matches.
    for (std::size_t at = 0; (at = bare.find("E-", at)) != std::string::npos;) bare[at] = 'e';
    saved += bare + "\n";
  }
  return saved;
}

// A class of `roster` made in `root`/class, each student's sheet and key by id.
std::map<std::string, Made> MadeClass(const TempDir& root, const std::string& roster) {
  WriteFileBytes(root / "roster.csv", roster);
  RunResult made =
      RunClassTool(root, {"new", "roster.csv", "class", "--templates", std::string(kSourceDir) + "/templates"});
  EXPECT_EQ(made.exit_code, 0) << made.standard_error;
  std::map<std::string, Made> students;
  // Goes through the class's own roster and not the one handed in, because the ids that name the
  // student folders stand in its first cell.
  for (const std::vector<std::string>& row : CsvRows(root / "class/roster.csv")) {
    const std::string folder = root / ("class/students/" + row[0]);
    students[row[0]] = {ReadFileBytes(folder + "/zorbi_s.txt"), ReadFileBytes(folder + "/zorbi_u.dat")};
  }
  return students;
}

// A class of three made afresh for each test: Jana with her own password,
// Petr and Eva with made-up ones.
class ClassLoop : public ::testing::Test {
 protected:
  // Runs before each test of the fixture on a new temporary folder, so no test sees another's
  // sheets or grades. The ASSERTs keep a test from running on a class that was not made.
  void SetUp() override {
    WriteFileBytes(root_ / "roster.csv", "name,password\r\nJana Nováková,heslo1\r\nPetr Král,\r\nEva Malá,\r\n");
    RunResult made = RunClassTool(root_, {"new", "roster.csv", "class", "--templates", templates_});
    ASSERT_EQ(made.exit_code, 0) << made.standard_error;
    record_ = CsvRows(c_ + "/roster.csv");
    ASSERT_EQ(record_.size(), 3u);
    for (const std::vector<std::string>& row : record_) {
      const std::string folder = c_ + "/students/" + row[0];
      made_[row[0]] = {ReadFileBytes(folder + "/zorbi_s.txt"), ReadFileBytes(folder + "/zorbi_u.dat")};
    }
  }

  // Works from the bytes in made_, so the answer is the same whatever now lies in the student's
  // folder. An unknown id throws from at().
  std::string Answered(const std::string& id) const { return SheetAnsweredWithKey(made_.at(id).sheet, made_.at(id).key); }
  // Reads grades.csv anew on each call, so a result taken before another grading does not follow
  // it. An id without a row gives an empty vector when looked up with [].
  std::map<std::string, std::vector<std::string>> Grades() const {
    std::map<std::string, std::vector<std::string>> grades;
    for (std::vector<std::string>& row : CsvRows(c_ + "/grades.csv")) grades[row[0]] = row;
    return grades;
  }
  // Without arguments the tool gets just the class, and has to find the sheets in the student
  // folders or among the kept ones.
  RunResult Grade(const std::vector<std::string>& returned = {}) const {
    std::vector<std::string> arguments = {"grade", "class"};
    arguments.insert(arguments.end(), returned.begin(), returned.end());
    return RunClassTool(root_, arguments);
  }
  // Writes the roster as later.csv, the name that the tool's messages then carry, and leaves the
  // first roster.csv alone.
  RunResult New(const std::string& roster) const {
    WriteFileBytes(root_ / "later.csv", roster);
    return RunClassTool(root_, {"new", "later.csv", "class", "--templates", templates_});
  }

  // Must stay above c_: members are initialized in the order of declaration, and c_ is built from
  // this folder's path.
  TempDir root_;
  const std::string templates_ = std::string(kSourceDir) + "/templates";
  const std::string c_ = root_ / "class";
  std::vector<std::vector<std::string>> record_;
  std::map<std::string, Made> made_;
};

TEST_F(ClassLoop, EachStudentsFilesAreZorbiGensForHisPasswordBehindHisNameLine) {
  std::string archive_sheets, archive_keys;
  for (const std::vector<std::string>& row : record_) {
    const std::string& id = row[0];
    SCOPED_TRACE(id);
    // Cell 2 of the record is the password, made-up ones included, so the generator can be run
    // again for Petr and Eva as well.
    Made expected = GeneratedFor(row[2]);
    // The name line is the sheet's only difference from the generator's output; the key has none
    // and must match byte for byte.
    EXPECT_EQ(made_[id].sheet, "Student: " + row[1] + " (" + id + ")\r\n" + expected.sheet);
    EXPECT_EQ(ReadFileBytes(c_ + "/print/" + id + ".txt"), made_[id].sheet);
    EXPECT_EQ(made_[id].key, expected.key);
    // Joined in the order of the record's rows, which is the order the archive files must have.
    archive_sheets += made_[id].sheet;
    archive_keys += expected.key;
  }
  EXPECT_EQ(ReadFileBytes(c_ + "/archive/zorbi_z.txt"), archive_sheets);
  EXPECT_EQ(ReadFileBytes(c_ + "/archive/zorbi_v.dat"), archive_keys);
}

// Sheets come back: one in its folder, one by mail under another name with a
// byte order mark in front, one saved by an editor named by its id (and given
// twice), and a file of nobody's.
TEST_F(ClassLoop, ReturnedSheetsAreJudgedByteForByteAsTheCheckerJudgesThem) {
  const std::map<std::string, std::string> returned = {
      {"jana-novakova", Answered("jana-novakova")},
      {"petr-kral", "\xEF\xBB\xBF" + WithOneWrongResult(made_["petr-kral"].sheet, made_["petr-kral"].key)},
      {"eva-mala", AsAnEditorSavesIt(Answered("eva-mala"))}};
  WriteFileBytes(c_ + "/students/jana-novakova/zorbi_s.txt", returned.at("jana-novakova"));
  std::filesystem::create_directory(root_ / "inbox");
  WriteFileBytes(root_ / "inbox/Re: ukol.txt", returned.at("petr-kral"));
  WriteFileBytes(root_ / "inbox/Eva-Mala.txt", returned.at("eva-mala"));
  WriteFileBytes(root_ / "inbox/photo.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(300000, '\x01'));
  // Names the folder and then a file inside it, so Eva's sheet arrives twice; the same sheet twice
  // must not count as two different ones.
  RunResult graded = Grade({"inbox", "inbox/Eva-Mala.txt"});
  // The photo alone causes this exit code: the three students' sheets are still judged, as the
  // checks below show.
  EXPECT_EQ(graded.exit_code, 1) << "a sheet was left out";
  EXPECT_NE(graded.standard_error.find("inbox/photo.jpg: matches no student"), std::string::npos);

  // The checker gets the very bytes that came back, byte order mark and bare LF included, so both
  // programs must read such a sheet alike.
  for (const auto& [id, sheet] : returned)
    EXPECT_EQ(ReadFileBytes(c_ + "/students/" + id + "/zorbi_p.txt"), CheckedProtocol(made_[id].key, sheet)) << id;
  std::map<std::string, std::vector<std::string>> grades = Grades();
  // Cells 3 and 4 are equal when nothing is wrong; Petr's single wrong result leaves his cell 3
  // one lower.
  EXPECT_EQ(grades["jana-novakova"][3], grades["jana-novakova"][4]);
  EXPECT_EQ(StatusOf(grades["jana-novakova"]), "judged");
  EXPECT_EQ(StatusOf(grades["eva-mala"]), "judged") << "the same given values, however saved";
  EXPECT_EQ(std::stoi(grades["petr-kral"][3]) + 1, std::stoi(grades["petr-kral"][4]));
  EXPECT_EQ(grades["petr-kral"][kGradesWrong], "Gs");
  EXPECT_EQ(grades["petr-kral"][kGradesSheet], "inbox/Re: ukol.txt");
  // A flag, because an EXPECT inside the loop would pass unnoticed if results.csv had no Gs row
  // for Petr.
  bool gs_reason = false;
  for (const std::vector<std::string>& row : CsvRows(c_ + "/results.csv"))
    if (row[0] == "petr-kral" && row[1] == "Gs") gs_reason = row[6] == "no" && row[7] == "off by more than 5 %";
  EXPECT_TRUE(gs_reason);
}

TEST_F(ClassLoop, SheetsGivenAsFilesAreKeptAndJudgedAgainWithoutBeingGiven) {
  const std::string petr = WithOneWrongResult(made_["petr-kral"].sheet, made_["petr-kral"].key);
  WriteFileBytes(root_ / "petr-kral.txt", petr);
  ASSERT_EQ(Grade({"petr-kral.txt"}).exit_code, 0);
  const std::map<std::string, std::string> protocols = SnapshotFolder(c_ + "/students");
  // With the given file gone, the next grading can only use the copy that the class kept.
  std::filesystem::remove(root_ / "petr-kral.txt");

  EXPECT_EQ(Grade().exit_code, 0);
  std::map<std::string, std::vector<std::string>> grades = Grades();
  EXPECT_EQ(grades["petr-kral"][kGradesWrong], "Gs");
  // The sheet is now named by its kept copy and no longer by the path it was given under.
  EXPECT_EQ(grades["petr-kral"][kGradesSheet], "class/returned/petr-kral/0001.txt");
  EXPECT_EQ(ReadFileBytes(c_ + "/returned/petr-kral/0001.txt"), petr);
  EXPECT_EQ(SnapshotFolder(c_ + "/students"), protocols);
}

TEST_F(ClassLoop, ALaterNewMakesOnlyTheNewStudentAndTouchesNothingElse) {
  // Puts an answered sheet in Jana's folder, and the grading adds a protocol, so the snapshot
  // holds work that a careless rewrite of her folder would lose.
  WriteFileBytes(c_ + "/students/jana-novakova/zorbi_s.txt", Answered("jana-novakova"));
  ASSERT_EQ(Grade().exit_code, 0);
  const std::map<std::string, std::string> before = SnapshotFolder(c_ + "/students");
  const std::string archive_before = ReadFileBytes(c_ + "/archive/zorbi_z.txt");
  // Jana's password is heslo1 but her cell is empty here: for a student already in the class an
  // empty password is no change.
  ASSERT_EQ(New("name,password\r\nJana Nováková,\r\nPetr Král,\r\nEva Malá,\r\nOto Bílý,oto\r\n").exit_code, 0);
  std::map<std::string, std::string> after = SnapshotFolder(c_ + "/students");
  // A file that vanished shows up too: after[path] then gives an empty text, which differs from
  // the old bytes.
  for (const auto& [path, bytes] : before) EXPECT_EQ(after[path], bytes) << path;
  for (const auto& [path, bytes] : after)
    if (before.count(path) == 0) {
      // rfind from position 0 finds the text only at the start, so new paths must lie under
      // oto-bily.
      EXPECT_EQ(path.rfind("oto-bily", 0), 0u) << path;
    }
  EXPECT_EQ(after.count("oto-bily/zorbi_u.dat"), 1u);
  // The archive grows at its end: the old bytes stay as they were and Oto's sheet follows them.
  EXPECT_EQ(ReadFileBytes(c_ + "/archive/zorbi_z.txt"), archive_before + after["oto-bily/zorbi_s.txt"]);
}

// Eva hands in the sheet that zorbi-gen wrote for Petr's password: a copy
// of Petr's, told as his and judged for nobody.
TEST_F(ClassLoop, ASheetOfAnotherAssignmentIsTold) {
  // The generator's sheet has no name line, so only the file name points to Eva and only the given
  // values point to Petr. Petr's key fits because the same password gives the same key.
  WriteFileBytes(root_ / "eva-mala.txt", SheetAnsweredWithKey(GeneratedFor(record_[1][2]).sheet, made_["petr-kral"].key));
  const RunResult run = Grade({"eva-mala.txt"});
  EXPECT_NE(run.standard_error.find("eva-mala.txt: named as eva-mala's, its given values are petr-kral's: a copy of "
                                    "petr-kral's sheet, judged for no one"),
            std::string::npos)
      << run.standard_error;
  EXPECT_EQ(StatusOf(Grades()["eva-mala"]), "no sheet returned");
}

// A different sheet later is kept beside the first and judged; the first
// given again changes nothing.
TEST_F(ClassLoop, ALaterDifferentSheetIsKeptBesideTheFirstAndJudged) {
  // Two folders, since both hold a file called eva-mala.txt.
  std::filesystem::create_directory(root_ / "first");
  std::filesystem::create_directory(root_ / "again");
  WriteFileBytes(root_ / "first/eva-mala.txt", WithOneWrongResult(made_["eva-mala"].sheet, made_["eva-mala"].key));
  ASSERT_EQ(Grade({"first"}).exit_code, 0);
  // The name later.txt says nothing of whose sheet this is; its contents have to.
  WriteFileBytes(root_ / "later.txt", Answered("eva-mala"));
  RunResult later = Grade({"later.txt", "first"});
  EXPECT_EQ(later.exit_code, 1) << "two different sheets in one grading";
  std::filesystem::remove(root_ / "first/eva-mala.txt");
  later = Grade({"later.txt"});
  EXPECT_NE(later.standard_error.find("eva-mala: a newer sheet than class/returned/eva-mala/0001.txt"),
            std::string::npos)
      << later.standard_error;
  std::map<std::string, std::vector<std::string>> grades = Grades();
  // Equal cells show that the later, fully right sheet was judged: the first one has a wrong
  // result and would leave cell 3 one lower.
  EXPECT_EQ(grades["eva-mala"][3], grades["eva-mala"][4]);
  EXPECT_EQ(ReadFileBytes(c_ + "/returned/eva-mala/0002.txt"), ReadFileBytes(root_ / "later.txt"));

  // The same inputs give the same bytes as the first sheet, so this must be recognized as 0001 and
  // not stored as 0003.
  WriteFileBytes(root_ / "again/eva-mala.txt", WithOneWrongResult(made_["eva-mala"].sheet, made_["eva-mala"].key));
  RunResult again = Grade({"again"});
  EXPECT_NE(again.standard_error.find("again/eva-mala.txt is the earlier sheet class/returned/eva-mala/0001.txt; the "
                                      "newer class/returned/eva-mala/0002.txt is judged"),
            std::string::npos)
      << again.standard_error;
  EXPECT_FALSE(FileExists(c_ + "/returned/eva-mala/0003.txt"));
  // Cell 3 still has the full count, so handing in the old sheet again did not bring back its
  // wrong result.
  EXPECT_EQ(Grades()["eva-mala"][3], grades["eva-mala"][4]);
}

TEST_F(ClassLoop, AStudentKeepsHisPassword) {
  RunResult changed = New("name,password\nJana Nováková,jine\n");
  EXPECT_EQ(changed.exit_code, 1);
  EXPECT_NE(changed.standard_error.find("later.csv:2: the password of Jana Nováková (jana-novakova) differs"),
            std::string::npos)
      << changed.standard_error;
}

TEST(ClassGrade, NothingInAStudentsFolderIsOpenedThroughALink) {
  TempDir root;
  std::map<std::string, Made> made = MadeClass(root, "name,password\nJana Nováková,tajne9\nPetr Král,\n");
  const std::string jana = root / "class/students/jana-novakova", petr = root / "class/students/petr-kral";
  // A filled-in sheet beside a key that leads to the class record; a sheet
  // that is a link to it.
  WriteFileBytes(jana + "/zorbi_s.txt", SheetAnsweredWithKey(made["jana-novakova"].sheet, made["jana-novakova"].key));
  // The file has to go first, because create_symlink fails where something already exists. The
  // link's target is resolved from the link's own folder, so ../../roster.csv is the class record
  // with its passwords.
  std::filesystem::remove(jana + "/zorbi_u.dat");
  std::filesystem::create_symlink("../../roster.csv", jana + "/zorbi_u.dat");
  std::filesystem::remove(petr + "/zorbi_s.txt");
  std::filesystem::create_symlink("../../roster.csv", petr + "/zorbi_s.txt");
  RunResult graded = RunClassTool(root, {"grade", "class"});
  EXPECT_EQ(graded.exit_code, 1);
  // Jana's password stands in the class record, so it would turn up here if the linked file were
  // read and quoted in the report.
  EXPECT_EQ(ReadFileBytes(root / "class/report.html").find("tajne9"), std::string::npos);
  EXPECT_FALSE(FileExists(jana + "/zorbi_p.txt"));
  std::vector<std::vector<std::string>> rows = CsvRows(root / "class/grades.csv");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(StatusOf(rows[0]), "left out: class/students/jana-novakova/zorbi_u.dat: a symbolic link, not followed");
  EXPECT_EQ(StatusOf(rows[1]), "left out: class/students/petr-kral/zorbi_s.txt: a symbolic link, not followed");
}

TEST(ClassGrade, AStudentWhoseFilesCannotBeUsedIsLeftOutAndTheOthersAreJudged) {
  TempDir root;
  std::map<std::string, Made> made = MadeClass(root, "name\nJana Nováková\nPetr Král\nEva Malá\n");
  const std::string c = root / "class";
  const std::string jana_returned = SheetAnsweredWithKey(made["jana-novakova"].sheet, made["jana-novakova"].key);
  WriteFileBytes(c + "/students/jana-novakova/zorbi_s.txt", jana_returned);
  WriteFileBytes(c + "/students/petr-kral/zorbi_s.txt",
                 SheetAnsweredWithKey(made["petr-kral"].sheet, made["petr-kral"].key));
  std::filesystem::create_directory(c + "/students/petr-kral/zorbi_p.txt");  // unwritable, for root too
  WriteFileBytes(c + "/students/eva-mala/zorbi_s.txt", jana_returned);       // in the wrong folder, judged for Jana
  RunResult graded = RunClassTool(root, {"grade", "class"});
  EXPECT_EQ(graded.exit_code, 1);
  std::vector<std::vector<std::string>> rows = CsvRows(c + "/grades.csv");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(StatusOf(rows[0]), "judged");
  EXPECT_EQ(StatusOf(rows[1]), "left out: class/students/petr-kral/zorbi_p.txt: not a regular file (a FIFO, a device or a folder), not read");
  // Jana's sheet in Eva's folder does not count as Eva's, and Jana's own copy of it is still
  // judged.
  EXPECT_EQ(StatusOf(rows[2]), "no sheet returned");

}

}  // namespace
}  // namespace zorbi::testing

namespace zorbi::testing {
namespace {

// A run of `new` that a full disk stops partway leaves every new student in
// the class record with his password, and the next run makes the class
// whole: every file as if the run had never failed.
TEST(ClassNew, ANewStoppedByAFullDiskIsMadeWholeByTheNextRun) {
  TempDir root;
  const std::vector<std::string> arguments = {"new", "roster.csv", "class", "--templates",
                                              std::string(kSourceDir) + "/templates"};
  WriteFileBytes(root / "roster.csv", "name\nJana Nováková\nPetr Král\n");
  ASSERT_EQ(RunClassTool(root, arguments).exit_code, 0);
  const std::string c = root / "class";
  const std::string archive_before = ReadFileBytes(c + "/archive/zorbi_z.txt");

  WriteFileBytes(root / "roster.csv", "name\nJana Nováková\nPetr Král\nOto Bílý\nEva Malá\n");
  RunOptions full_disk;
  full_disk.working_directory = root.path();
  // The archive of two sheets times 5/4 has room for about two and a half. A single sheet fits
  // under that limit, but an archive of three or four does not, so the run fails partway and not
  // at its first small file.
  full_disk.file_size_limit = static_cast<long>(archive_before.size() * 5 / 4);
  RunResult failed = RunProgram(kClassToolPath, arguments, full_disk);
  ASSERT_EQ(failed.exit_code, 101) << failed.standard_output << failed.standard_error;
  EXPECT_NE(failed.standard_error.find("zorbi-class: "), std::string::npos) << failed.standard_error;
  const std::vector<std::vector<std::string>> record = CsvRows(c + "/roster.csv");
  // Four rows although the run failed: the record was written before the file that hit the limit.
  ASSERT_EQ(record.size(), 4u) << "the new students' passwords are kept";

  RunResult repaired = RunClassTool(root, arguments);
  ASSERT_EQ(repaired.exit_code, 0) << repaired.standard_error;
  // An unchanged record means that the passwords made up in the failed run were used again and not
  // drawn anew.
  EXPECT_EQ(CsvRows(c + "/roster.csv"), record);
  std::string sheets, keys;
  for (const std::vector<std::string>& row : record) {
    SCOPED_TRACE(row[0]);
    const std::string sheet = ReadFileBytes(c + "/students/" + row[0] + "/zorbi_s.txt");
    EXPECT_EQ(sheet.rfind("Student: " + row[1] + " (" + row[0] + ")\r\n", 0), 0u);
    EXPECT_EQ(ReadFileBytes(c + "/print/" + row[0] + ".txt"), sheet);
    sheets += sheet;
    keys += ReadFileBytes(c + "/students/" + row[0] + "/zorbi_u.dat");
  }
  // Also shows that the failed run left no half-written or doubled sheet in the archive.
  EXPECT_EQ(ReadFileBytes(c + "/archive/zorbi_z.txt"), sheets);
  EXPECT_EQ(ReadFileBytes(c + "/archive/zorbi_v.dat"), keys);
  const std::string page = ReadFileBytes(c + "/print.html");
  std::size_t pages = 0;
  // Counts the opening section tags, one for each student; at + 1 steps past the last find so that
  // the search ends.
  for (std::size_t at = page.find("<section"); at != std::string::npos; at = page.find("<section", at + 1)) ++pages;
  EXPECT_EQ(pages, 4u);
}

}  // namespace
}  // namespace zorbi::testing
