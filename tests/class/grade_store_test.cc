// The class folder as a store: the faults found in reading the class tool,
// files planted in a student's folder, odd things given as returned sheets,
// the kept sheets' layout, and gradings that run at the same time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/checker/checker_fixtures.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

// Taken from kSourceDir because the tool runs inside a temporary folder, where a relative
// "templates" would name nothing.
const std::string kTemplates = std::string(kSourceDir) + "/templates";

// A class made from `roster` in `root`/class; its rows of the record.
std::vector<std::vector<std::string>> MakeClass(const TempDir& root, const std::string& roster) {
  // The class is made by the tool itself and not written by hand, so these tests work on the
  // layout that `new` really leaves. The roster stays in `root` beside the class, outside the
  // folder that is graded.
  WriteFileBytes(root / "roster.csv", roster);
  RunResult made = RunClassTool(root, {"new", "roster.csv", "class", "--templates", kTemplates});
  // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function that
  // returns rows cannot do.
  EXPECT_EQ(made.exit_code, 0) << made.standard_error;
  // The header is not among these rows: callers take row 0 as the first student, with the id in
  // cell 0 and the password in cell 2.
  return CsvRows(root / "class/roster.csv");
}

// Only builds the path and checks nothing, so it also serves for files that do not exist yet, such
// as a protocol before the first grading.
std::string StudentFile(const TempDir& root, const std::string& id, const std::string& name) {
  return root / ("class/students/" + id + "/" + name);
}

// The student's sheet answered with his key; `wrong` puts a wrong Gs in.
std::string Answered(const TempDir& root, const std::string& id, bool wrong = false) {
  // Both files are read from the student's folder at each call, so this must run after MakeClass
  // and before anything is planted in place of either file.
  std::string sheet = SheetAnsweredWithKey(ReadFileBytes(StudentFile(root, id, "zorbi_s.txt")),
                                           ReadFileBytes(StudentFile(root, id, "zorbi_u.dat")));
  if (!wrong) return sheet;
  std::vector<std::string> lines = SplitLines(sheet);
  // The whole line two below the one FirstPlusLine finds is replaced. One wrong value is enough to
  // tell this sheet from the right one later: by its bytes, and by cells 3 and 4 of the grades,
  // which then differ.
  lines[FirstPlusLine(lines) + 2] = " Gs= 9.99E+0009 S";
  return JoinLines(lines);
}

// Reads the table as it stands at the call, so call it after the grading in question. The id in
// cell 0 is the key; the row is kept whole, so cell numbers are those of grades.csv. An id without
// a row yields an empty vector through operator[], so read cells by number only for students the
// table lists.
std::map<std::string, std::vector<std::string>> GradesById(const TempDir& root) {
  std::map<std::string, std::vector<std::string>> grades;
  for (std::vector<std::string>& row : CsvRows(root / "class/grades.csv")) grades[row[0]] = row;
  return grades;
}

// Runs zorbi-class with its standard output on `output` (a shell redirection).
RunResult RunWithOutput(const TempDir& root, const std::vector<std::string>& arguments, const std::string& output) {
  // The shell takes the tool's path as $0 and the arguments as "$@", so an argument with a space
  // stays one word; only `output` is pasted in as shell text. With {"grade", "class"} and ">&-"
  // the tool runs as `grade class` with descriptor 1 closed. Through exec the tool takes the
  // shell's place, and the exit code is its own.
  std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" " + output, kClassToolPath};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  RunOptions options;
  options.working_directory = root.path();
  return RunProgram("/bin/sh", shell, options);
}

// A command whose output is lost must not report success, the short help and version texts
// included. Such texts may sit in a buffer until the end, so a failure can show only when that is
// flushed.
TEST(ClassFaults, LostStandardOutputFailsEveryCommand) {
  TempDir root;
  MakeClass(root, "name\nJana Nováková\n");
  WriteFileBytes(StudentFile(root, "jana-novakova", "zorbi_s.txt"), Answered(root, "jana-novakova"));
  // This grading writes the protocol that the show command below prints; without it show would
  // fail for want of a file and not for its lost output.
  ASSERT_EQ(RunClassTool(root, {"grade", "class"}).exit_code, 0);
  // The roster repeats the student the class has and adds one, so that `new` has a student to make
  // and something to tell.
  WriteFileBytes(root / "more.csv", "name\nJana Nováková\nPetr Král\n");
  const std::vector<std::string> kCommands[] = {
      {"--help"},
      {"--version"},
      {"new", "--help"},
      {"grade", "--help"},
      {"show", "--help"},
      {"grade", "class"},
      {"show", "class/students/jana-novakova/zorbi_p.txt"},
      {"new", "more.csv", "class", "--templates", kTemplates},
  };
  for (const std::vector<std::string>& command : kCommands) {
    // Two ways to lose output: /dev/full opens but fails each write with "no space left", while
    // >&- starts the tool with no standard output at all.
    for (const std::string output : {">/dev/full", ">&-"}) {
      SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command[1] : "") + " " + output);
      RunResult run = RunWithOutput(root, command, output);
      EXPECT_NE(run.exit_code, 0);
      EXPECT_NE(run.exit_code, 1) << "a failure code, not a refusal";
      // The message must name standard output, which shows that the run failed for this reason and
      // not for a bad argument.
      EXPECT_NE(run.standard_error.find("zorbi-class: standard output: "), std::string::npos) << run.standard_error;
    }
  }
  // The loop accepts any code but 0 and 1; here the code for a grading is pinned to 101.
  EXPECT_EQ(RunWithOutput(root, {"grade", "class"}, ">/dev/full").exit_code, 101);
}

// Students novak, novak.2 and jan.novak: each keeps his own sheets over
// three gradings, none is read as another's number.
TEST(ClassFaults, IdsWithDotsKeepTheirSheets) {
  TempDir root;
  // With sheets named <id>.N.txt, "novak.2" could mean the second sheet of novak or the first of
  // novak.2. The third id has novak behind the dot, which catches a search that looks only at the
  // end of a name.
  MakeClass(root, "name,id\nJan Novák,novak\nJan Novák ml.,novak.2\nJan Novák st.,jan.novak\n");
  std::filesystem::create_directories(root / "in1");
  std::filesystem::create_directories(root / "in2");
  // Right and wrong sheets are mixed on purpose: novak and jan.novak start with a wrong one,
  // novak.2 with a right one, so a sheet credited to the wrong student shows in the grades as well
  // as in the bytes.
  WriteFileBytes(root / "in1/novak.txt", Answered(root, "novak", true));
  WriteFileBytes(root / "in1/novak.2.txt", Answered(root, "novak.2"));
  WriteFileBytes(root / "in1/jan.novak.txt", Answered(root, "jan.novak", true));
  ASSERT_EQ(RunClassTool(root, {"grade", "class", "in1"}).exit_code, 0);
  // Only novak returns a second sheet, now a right one. It must become his 0002.txt and leave the
  // numbers of the other two alone.
  WriteFileBytes(root / "in2/novak.txt", Answered(root, "novak"));
  ASSERT_EQ(RunClassTool(root, {"grade", "class", "in2"}).exit_code, 0);
  // No sheets are given this time, so the grades can come only from what the two earlier gradings
  // kept.
  RunResult third = RunClassTool(root, {"grade", "class"});
  ASSERT_EQ(third.exit_code, 0) << third.standard_error;

  std::map<std::string, std::vector<std::string>> grades = GradesById(root);
  struct Expected {
    const char* id;
    const char* kept;
    std::string bytes;
    bool all_right;
  };
  // The newest kept sheet counts: 0002 for novak, the only one who returned twice, and 0001 for
  // the others. The bytes are compared with the files handed in, so a right path with another's
  // sheet in it fails too.
  const Expected kExpected[] = {
      {"novak", "class/returned/novak/0002.txt", ReadFileBytes(root / "in2/novak.txt"), true},
      {"novak.2", "class/returned/novak.2/0001.txt", ReadFileBytes(root / "in1/novak.2.txt"), true},
      {"jan.novak", "class/returned/jan.novak/0001.txt", ReadFileBytes(root / "in1/jan.novak.txt"), false},
  };
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.id);
    EXPECT_EQ(StatusOf(grades[e.id]), "judged");
    EXPECT_EQ(grades[e.id][kGradesSheet], e.kept);
    EXPECT_EQ(ReadFileBytes(root / e.kept), e.bytes);
    // Cells 3 and 4 are equal when the sheet is right throughout and differ when Answered put the
    // wrong value in.
    EXPECT_EQ(grades[e.id][3] == grades[e.id][4], e.all_right);
  }
  // The newer sheet stands beside the first one and does not replace it.
  EXPECT_EQ(ReadFileBytes(root / "class/returned/novak/0001.txt"), ReadFileBytes(root / "in1/novak.txt"));
}

// What a killed grading left beside a kept sheet and its arrivals table
// goes when the next grading keeps a sheet there; other files stay.
TEST(ClassStore, WhatAKilledGradingLeftBesideTheKeptSheetsGoes) {
  TempDir root;
  MakeClass(root, "name,id\nJan Novák,novak\n");
  std::filesystem::create_directories(root / "in");
  // Made by hand before any sheet was kept, as the place where the torn files lie; the grading has
  // to accept a folder that is there already.
  std::filesystem::create_directories(root / "class/returned/novak");
  const char* const kLeftOvers[] = {"arrivals.csv.4711-3.new", "0001.txt.4711-2.new"};
  for (const char* name : kLeftOvers) WriteFileBytes(root / ("class/returned/novak/" + std::string(name)), "torn");
  // Ends in .new as well but lacks the numbers, so a clean-up that went by the ending alone would
  // delete it and fail here.
  WriteFileBytes(root / "class/returned/novak/notes.new", "the teacher's");
  // A sheet has to be handed in, because the clean-up belongs to the keeping of a sheet in that
  // folder.
  WriteFileBytes(root / "in/novak.txt", Answered(root, "novak", true));
  ASSERT_EQ(RunClassTool(root, {"grade", "class", "in"}).exit_code, 0);
  for (const char* name : kLeftOvers)
    EXPECT_FALSE(FileExists(root / ("class/returned/novak/" + std::string(name)))) << name;
  EXPECT_EQ(ReadFileBytes(root / "class/returned/novak/notes.new"), "the teacher's");
  // The torn 0001.txt.4711-2.new does not use up a number: the first whole sheet is still 0001.
  EXPECT_EQ(ReadFileBytes(root / "class/returned/novak/0001.txt"), ReadFileBytes(root / "in/novak.txt"));
}

// A class kept in the earlier layout (returned/<id>.txt, <id>.N.txt) is moved
// by the next grading; a name that two ids could own goes to the one its
// name line names.
TEST(ClassStore, SheetsKeptInTheEarlierLayoutAreMovedIntoTheirStudentsFolders) {
  TempDir root;
  MakeClass(root, "name,id\nJan Novák,novak\nJan Novák ml.,novak.2\nEva Malá,eva\n");
  // Each student's first sheet is wrong and his second right, so the two differ in their bytes and
  // a swapped order cannot pass.
  const std::string novak_1 = Answered(root, "novak", true), novak_2 = Answered(root, "novak"),
                    novak2_1 = Answered(root, "novak.2"), eva_1 = Answered(root, "eva", true),
                    eva_2 = Answered(root, "eva");
  std::filesystem::create_directories(root / "class/returned");
  struct Case {
    const char* earlier;
    std::string bytes;
    const char* now;
  };
  // The name novak.2.txt fits two owners, novak's second sheet or the first of novak.2, and the
  // name line settles it. That leaves novak with sheets 1 and 3, which become 0001 and 0002
  // without a gap. No student has the id eva.2, so there the 2 can only be a number.
  const Case kCases[] = {
      {"novak.txt", novak_1, "novak/0001.txt"},
      {"novak.3.txt", novak_2, "novak/0002.txt"},  // numbered again in their order
      {"novak.2.txt", novak2_1, "novak.2/0001.txt"},  // its name line names novak.2
      {"eva.txt", eva_1, "eva/0001.txt"},
      {"eva.2.txt", eva_2, "eva/0002.txt"},
  };
  for (const Case& c : kCases) WriteFileBytes(root / ("class/returned/" + std::string(c.earlier)), c.bytes);
  // Given no sheets, so what is graded below can come only from the moved files.
  RunResult graded = RunClassTool(root, {"grade", "class"});
  EXPECT_EQ(graded.exit_code, 0) << graded.standard_error;
  EXPECT_NE(graded.standard_error.find("5 kept sheets moved"), std::string::npos) << graded.standard_error;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.earlier);
    EXPECT_FALSE(FileExists(root / ("class/returned/" + std::string(c.earlier))));
    EXPECT_EQ(ReadFileBytes(root / ("class/returned/" + std::string(c.now))), c.bytes);
  }
  std::map<std::string, std::vector<std::string>> grades = GradesById(root);
  EXPECT_EQ(grades["novak"][kGradesSheet], "class/returned/novak/0002.txt");
  EXPECT_EQ(grades["eva"][kGradesSheet], "class/returned/eva/0002.txt");
  // Equal cells mean that the second sheet, the right one, was judged; her first would have made
  // them differ.
  EXPECT_EQ(grades["eva"][3], grades["eva"][4]);
  // The move happens once: a second grading finds nothing in the earlier layout and tells of no
  // move.
  EXPECT_EQ(RunClassTool(root, {"grade", "class"}).standard_error.find("moved"), std::string::npos);
}

// The two hard links are opposites. kHardLinkToRecord makes the student's file another name of
// roster.csv; kHardLinkIntoBackup leaves his own file in place and gives it a second name
// elsewhere, as some backup tools do. A check that refused each file with more than one link would
// wrongly refuse the second.
enum class Plant { kSymbolicLink, kHardLinkToRecord, kHardLinkIntoBackup, kFifo, kDevice, kFolder };

// Puts `plant` in the place of `path`; false when this host does not let us.
bool PlantAt(const TempDir& root, const std::string& path, Plant plant) {
  const std::string record = root / "class/roster.csv";
  // The calls below fail on a name that is taken, so the old file goes first. The backup case is
  // the exception, since it links to that very file. Removing a path that does not exist is no
  // error.
  if (plant != Plant::kHardLinkIntoBackup) std::filesystem::remove(path);
  switch (plant) {
    case Plant::kSymbolicLink: std::filesystem::create_symlink(record, path); return true;
    case Plant::kHardLinkToRecord: std::filesystem::create_hard_link(record, path); return true;
    case Plant::kHardLinkIntoBackup:
      // The second name lies in `root`, outside the class folder, so the grading never meets it as
      // a file of its own.
      std::filesystem::create_directories(root / "backup");
      std::filesystem::create_hard_link(path, root / "backup/copy");
      return true;
    case Plant::kFifo: return ::mkfifo(path.c_str(), 0600) == 0;
    case Plant::kDevice: return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // as /dev/null
    case Plant::kFolder: return std::filesystem::create_directory(path);
  }
  // Each enumerator returns above; this line is for a value outside the enum.
  return false;
}

// Each case makes a new class of two, plants one thing in the first student's folder and grades.
// The planted file may cost that student his grade but never the run: the second student is still
// listed, the record keeps its bytes and the report shows no password.
TEST(ClassStore, EachFilePlantedInAStudentsFolderGetsItsAnswer) {
  // The three reasons word for word, as they follow the file's path in the status cell.
  const std::string kLink = "a symbolic link, not followed";
  const std::string kOwn = "the class's own roster.csv under another name (a hard link), not read";
  const std::string kNotRegular = "not a regular file (a FIFO, a device or a folder), not read";
  struct Case {
    const char* file;
    Plant plant;
    std::string answer;  // "judged", or why Jana is left out
  };
  // The grading reads zorbi_u.dat and zorbi_s.txt, so a link to the record in their place must be
  // refused, or its passwords could be taken for a sheet. It writes zorbi_p.txt, so there the same
  // link does no harm as long as the old name is replaced and not written through.
  const Case kCases[] = {
      {"zorbi_u.dat", Plant::kSymbolicLink, kLink},
      {"zorbi_u.dat", Plant::kHardLinkToRecord, kOwn},
      {"zorbi_u.dat", Plant::kHardLinkIntoBackup, "judged"},
      {"zorbi_u.dat", Plant::kFifo, kNotRegular},
      {"zorbi_u.dat", Plant::kDevice, kNotRegular},
      {"zorbi_u.dat", Plant::kFolder, kNotRegular},
      {"zorbi_s.txt", Plant::kSymbolicLink, kLink},
      {"zorbi_s.txt", Plant::kHardLinkToRecord, kOwn},
      {"zorbi_s.txt", Plant::kHardLinkIntoBackup, "judged"},
      {"zorbi_s.txt", Plant::kFifo, kNotRegular},
      {"zorbi_s.txt", Plant::kDevice, kNotRegular},
      {"zorbi_s.txt", Plant::kFolder, kNotRegular},
      {"zorbi_p.txt", Plant::kSymbolicLink, kLink},
      {"zorbi_p.txt", Plant::kHardLinkToRecord, "judged"},  // replaced by a rename: the record keeps its bytes
      {"zorbi_p.txt", Plant::kFifo, kNotRegular},
      {"zorbi_p.txt", Plant::kDevice, kNotRegular},
      {"zorbi_p.txt", Plant::kFolder, kNotRegular},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(static_cast<int>(c.plant)));
    // A fresh folder for each case, so that nothing planted in one is left for the next.
    TempDir root;
    const std::vector<std::vector<std::string>> record = MakeClass(root, "name\nJana Nováková\nPetr Král\n");
    const std::string path = StudentFile(root, "jana-novakova", c.file);
    // Before the planting, because Answered reads both the sheet and the key: with a FIFO in their
    // place the open would wait for a writer that never comes.
    WriteFileBytes(StudentFile(root, "jana-novakova", "zorbi_s.txt"), Answered(root, "jana-novakova"));
    // The protocol does not exist before a grading, so an earlier one is put there for the plant
    // to replace.
    if (std::string(c.file) == "zorbi_p.txt") WriteFileBytes(path, "an earlier protocol\r\n");
    if (!PlantAt(root, path, c.plant)) {
      std::cerr << "skipped: this host makes no FIFO or device here\n";  // a device needs root
      continue;
    }
    // Taken after the planting and before the grading, so a difference below can come only from
    // the grading.
    const std::string record_bytes = ReadFileBytes(root / "class/roster.csv");

    RunResult graded = RunClassTool(root, {"grade", "class"});
    std::map<std::string, std::vector<std::string>> grades = GradesById(root);
    if (c.answer == "judged") {
      EXPECT_EQ(graded.exit_code, 0) << graded.standard_error;
      EXPECT_EQ(StatusOf(grades["jana-novakova"]), "judged");
    } else {
      // A student left out makes the exit code 1, yet grades.csv is written and holds the reason.
      EXPECT_EQ(graded.exit_code, 1);
      EXPECT_EQ(StatusOf(grades["jana-novakova"]), "left out: class/students/jana-novakova/" + std::string(c.file) + ": " +
                                                c.answer);
    }
    EXPECT_EQ(StatusOf(grades["petr-kral"]), "no sheet returned");
    // A write through the planted link would land in roster.csv itself and show here.
    EXPECT_EQ(ReadFileBytes(root / "class/roster.csv"), record_bytes);
    const std::string report = ReadFileBytes(root / "class/report.html");
    // Cell 2 is the password. Had a link to the record been read as a sheet, this is where its
    // contents could come out.
    for (const std::vector<std::string>& row : record) EXPECT_EQ(report.find(row[2]), std::string::npos);
  }
}

TEST(ClassStore, AReturnedThatIsNoRegularFileIsLeftOutWithItsReasonAndTheRestGraded) {
  TempDir root;
  MakeClass(root, "name\nJana Nováková\nPetr Král\nEva Malá\n");
  std::filesystem::create_directories(root / "inbox");
  // The name line names a real student of the class, so if the link were followed the file would
  // match her and be kept and graded as hers.
  WriteFileBytes(root / "secret.txt", "Student: Eva Malá (eva-mala)\r\nmy secret\r\n");
  std::filesystem::create_symlink(root / "secret.txt", root / "inbox/eva-mala.txt");
  WriteFileBytes(root / "inbox/jana-novakova.txt", Answered(root, "jana-novakova"));
  // Nothing ever writes to this FIFO; a tool that opened it to read in the usual way would hang,
  // and the test with it.
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  WriteFileBytes(root / "petr.txt", Answered(root, "petr-kral"));
  // The same kind of link as in the inbox, but given by name: what a folder happens to hold is not
  // followed, what the teacher names is.
  std::filesystem::create_symlink(root / "petr.txt", root / "petr-kral.txt");
  // The name holds an ESC byte and "[2J", which clears a terminal's screen. The message must show
  // it as the text \x1b, or a file's name could wipe what was told before it.
  WriteFileBytes(root / ("inbox/odd\x1b[2Jname.txt"), "nobody's\r\n");

  // /dev/zero never ends, so reading it to the end would not return; it has to be refused by its
  // kind, before any reading.
  RunResult graded = RunClassTool(root, {"grade", "class", "/dev/zero", "fifo", "inbox", "petr-kral.txt"});
  EXPECT_EQ(graded.exit_code, 1);
  for (const std::string told : {
           "left out: /dev/zero: not a regular file",
           "left out: fifo: not a regular file",
           "left out: inbox/eva-mala.txt: a symbolic link, not followed",
           "left out: inbox/odd\\x1b[2Jname.txt: matches no student",
       })
    EXPECT_NE(graded.standard_error.find(told), std::string::npos) << told << "\n" << graded.standard_error;
  std::map<std::string, std::vector<std::string>> grades = GradesById(root);
  EXPECT_EQ(StatusOf(grades["jana-novakova"]), "judged");
  EXPECT_EQ(StatusOf(grades["petr-kral"]), "judged") << "a file named on the command line is read as named";
  EXPECT_EQ(StatusOf(grades["eva-mala"]), "no sheet returned");
  // The refused link leaves nothing among the kept sheets either, where a later grading would find
  // it.
  EXPECT_FALSE(FileExists(root / "class/returned/eva-mala/0001.txt"));
}

// Two gradings of one class at once, each given sheets of its own: the
// protocols, the tables and the report all come from one of them.
TEST(ClassStore, TwoGradingsAtOnceTakeTurns) {
  // Which process gets in first is up to the system, so several rounds give a mix-up more chances
  // to show.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    TempDir root;
    std::string roster = "name\n";
    for (int i = 0; i < 24; ++i) roster += "Student " + std::to_string(i) + "\n";
    const std::vector<std::vector<std::string>> record = MakeClass(root, roster);
    // Inbox a holds only right sheets and b only wrong ones, so each file written afterwards tells
    // which grading it came from.
    for (const char* inbox : {"a", "b"}) {
      std::filesystem::create_directories(root / inbox);
      for (const std::vector<std::string>& row : record)
        WriteFileBytes(root / (std::string(inbox) + "/" + row[0] + ".txt"),
                       Answered(root, row[0], std::string(inbox) == "b"));
    }
    // Each thread writes a result of its own, and neither is read before both joins, so the
    // threads share nothing that changes.
    RunResult first, second;
    std::thread a([&] { first = RunClassTool(root, {"grade", "class", "a"}); });
    std::thread b([&] { second = RunClassTool(root, {"grade", "class", "b"}); });
    a.join();
    b.join();
    EXPECT_EQ(first.exit_code, 0) << first.standard_error;
    EXPECT_EQ(second.exit_code, 0) << second.standard_error;

    // The grading that came second judged the sheets it kept, all of them.
    std::map<std::string, std::vector<std::string>> grades = GradesById(root);
    // The first student's row tells who came last: his cells 3 and 4 differ only after b. The
    // other rows, the tables, the protocols and the report are then held to that one answer, so a
    // mixture of the two runs fails.
    const bool b_last = grades[record[0][0]][3] != grades[record[0][0]][4];
    const std::string report = ReadFileBytes(root / "class/report.html");
    int wrong_rows = 0;
    for (const std::vector<std::string>& row : CsvRows(root / "class/results.csv")) wrong_rows += row[6] == "no";
    // Each sheet of b has one wrong value, so 24 students give 24 rows with "no" when b was last,
    // and none when a was.
    EXPECT_EQ(wrong_rows, b_last ? 24 : 0);
    for (const std::vector<std::string>& row : record) {
      const std::string& id = row[0];
      EXPECT_EQ(grades[id][3] != grades[id][4], b_last) << id;
      // The cell names the sheet as it was given to that run, b/<id>.txt for example, and not the
      // place where it is kept.
      EXPECT_EQ(grades[id][kGradesSheet], (b_last ? "b/" : "a/") + id + ".txt") << id;
      const std::string protocol = ReadFileBytes(StudentFile(root, id, "zorbi_p.txt"));
      // The byte DB is the protocol's mark for a wrong value: it stands in those of b and in none
      // of a's.
      EXPECT_EQ(protocol.find('\xDB') != std::string::npos, b_last) << id;
    }
    EXPECT_EQ(report.find("<mark>") != std::string::npos, b_last);
    // A .part file is one still being written; none may be left once both runs have ended.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "class"))
      EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }
}

// A grading started while new makes students waits for it, and then sees
// the whole class: no half-written record, no student half made.
TEST(ClassStore, AGradingDuringNewSeesTheClassBeforeOrAfterIt) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    TempDir root;
    MakeClass(root, "name\nJana Nováková\n");
    std::string roster = "name\nJana Nováková\n";
    // Enough students that `new` is likely still at work when the grading starts; with the one
    // already there the class then has 401.
    for (int i = 0; i < 400; ++i) roster += "Student " + std::to_string(i) + "\n";
    WriteFileBytes(root / "more.csv", roster);
    RunResult made, graded;
    std::thread a([&] { made = RunClassTool(root, {"new", "more.csv", "class", "--templates", kTemplates}); });
    // The grading starts 0, 5, 10 and 15 ms after `new` in the four rounds, to meet it at
    // different stages. No particular order is relied on.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * round));
    std::thread b([&] { graded = RunClassTool(root, {"grade", "class"}); });
    a.join();
    b.join();
    EXPECT_EQ(made.exit_code, 0) << made.standard_error;
    EXPECT_EQ(graded.exit_code, 0) << graded.standard_error;
    const std::size_t rows = CsvRows(root / "class/grades.csv").size();
    // One row if the grading came first, 401 if it came after; a number between would mean that it
    // read a class half made.
    EXPECT_TRUE(rows == 1 || rows == 401) << rows;
  }
}

}  // namespace
}  // namespace zorbi::testing
