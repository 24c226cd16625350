// Whole generator runs in fresh folders, compared byte for byte.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "generator/assignment_key.h"
#include "generator/problem_variant.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::FileExists;
using testing::kGeneratorPath;
using testing::CopyShippedTemplatesInto;
using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunProgram;
using testing::RunResult;
using testing::SnapshotFolder;
using testing::TempDir;
using testing::WriteFileBytes;


// The first password "heslo0", "heslo1", ... whose key picks `variant`.
std::string PasswordOfVariant(ProblemVariant variant) {
  // There is no upper bound: the search ends only at a match, so `variant` must be one that some
  // password of this form leads to. The source is new for each try, so no try depends on the one
  // before.
  for (int i = 0;; ++i) {
    std::string password = "heslo" + std::to_string(i);
    RandomSource random;
    if (ChooseProblemVariant(DeriveAssignmentKey(CommandLine(std::vector<std::string>{password})), random) == variant)
      return password;
  }
}

// The program runs inside `folder`, so relative prefixes such as "a/", and file names with no
// prefix, resolve within the test's own directory.
RunResult Generate(const std::string& folder, const std::vector<std::string>& arguments,
                   std::optional<std::string> standard_input = std::nullopt) {
  RunOptions options;
  options.working_directory = folder;
  options.standard_input = standard_input;
  return RunProgram(kGeneratorPath, arguments, options);
}

TEST(GeneratorRun, NoArgumentsWritesFiveFilesInTheCurrentFolderAndPrintsNothing) {
  TempDir dir;
  CopyShippedTemplatesInto(dir.path());
  RunResult result = Generate(dir.path(), {});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.standard_output, "");
  auto files = SnapshotFolder(dir.path());
  // Three templates copied in and five files written. The count also guards the lookups below:
  // operator[] gives an empty string for a missing name, and every text begins with that.
  EXPECT_EQ(files.size(), 3u + 5u);
  // Key 0 is variant 1: the sheet starts with the first template.
  EXPECT_EQ(files["zorbi_s.txt"].rfind(files["zorbi_z1.txt"], 0), 0u);
  EXPECT_NE(files["zorbi_u.dat"].find("\r\nZadani cislo :1\r\n"), std::string::npos);
}

TEST(GeneratorRun, TwoRunsRewriteThreeFilesAndAppendTwo) {
  for (ProblemVariant variant :
       {ProblemVariant::kVoltage, ProblemVariant::kInterfaceField, ProblemVariant::kPotentialAtRe}) {
    TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    std::filesystem::create_directories(dir / "c");
    CopyShippedTemplatesInto(dir / "a");
    // After the password come three prefixes. The first serves the templates, zorbi_s.txt and
    // zorbi_u.dat, the second the two growing files zorbi_z.txt and zorbi_v.dat, the third
    // zorbi_st.txt. The templates therefore go into a/ alone; in b/ or c/ they would not be found.
    const std::vector<std::string> arguments = {PasswordOfVariant(variant), "a/", "b/", "c/"};
    ASSERT_EQ(Generate(dir.path(), arguments).exit_code, 0);
    auto first = SnapshotFolder(dir.path());
    ASSERT_EQ(Generate(dir.path(), arguments).exit_code, 0);
    auto second = SnapshotFolder(dir.path());

    EXPECT_EQ(second["a/zorbi_s.txt"], first["a/zorbi_s.txt"]);
    EXPECT_EQ(second["c/zorbi_st.txt"], first["c/zorbi_st.txt"]);
    EXPECT_EQ(first["c/zorbi_st.txt"], first["a/zorbi_s.txt"]);
    EXPECT_EQ(second["a/zorbi_u.dat"], first["a/zorbi_u.dat"]);
    EXPECT_EQ(first["b/zorbi_z.txt"], first["a/zorbi_s.txt"]);
    EXPECT_EQ(second["b/zorbi_z.txt"], first["a/zorbi_s.txt"] + first["a/zorbi_s.txt"]);
    EXPECT_EQ(second["b/zorbi_v.dat"], first["a/zorbi_u.dat"] + first["a/zorbi_u.dat"]);
    const std::string number_line = "Zadani cislo :" + std::to_string(static_cast<int>(variant));
    EXPECT_NE(first["a/zorbi_u.dat"].find(number_line), std::string::npos);
  }
}

// `xXx` in the password's place makes the program read the password from the prompt. `Heslo7`
// typed there and `HESLO7` given as an argument must leave identical folders, so letter case must
// play no part in the key.
TEST(GeneratorRun, PasswordAtThePromptThroughAPipeGivesTheSameAssignment) {
  TempDir typed, given;
  CopyShippedTemplatesInto(typed.path());
  CopyShippedTemplatesInto(given.path());
  RunResult prompted = Generate(typed.path(), {"xXx"}, "Heslo7\n");
  EXPECT_EQ(prompted.exit_code, 0);
  EXPECT_EQ(prompted.standard_output, "");  // no screen control without a terminal
  ASSERT_EQ(Generate(given.path(), {"HESLO7"}).exit_code, 0);
  EXPECT_EQ(SnapshotFolder(typed.path()), SnapshotFolder(given.path()));
}

// A prefix is joined to the file name as it stands: SHEETS and zorbi_z1.txt give
// SHEETSzorbi_z1.txt. Only that template is supplied, so the password must pick variant 1. The
// other two prefixes are left out, and their three files keep their plain names.
TEST(GeneratorRun, PrefixWithoutSeparatorIsPartOfTheFileName) {
  TempDir dir;
  const std::string password = PasswordOfVariant(ProblemVariant::kVoltage);
  WriteFileBytes(dir / "SHEETSzorbi_z1.txt", "Uloha\r\n");
  ASSERT_EQ(Generate(dir.path(), {password, "SHEETS"}).exit_code, 0);
  for (const char* name : {"SHEETSzorbi_s.txt", "SHEETSzorbi_u.dat", "zorbi_z.txt", "zorbi_st.txt", "zorbi_v.dat"})
    EXPECT_TRUE(FileExists(dir / name)) << name;
}

TEST(GeneratorRun, LongPathsOpenTheNamedFileUncut) {
  // A prefix of well over 79 characters: the files land where it says.
  TempDir dir;
  // 33 + 60 + 1 = 94 characters, or 105 with zorbi_s.txt behind them. The path is two folders
  // deep, and SnapshotFolder counts folders as entries, which is the 2 in the sum at the end.
  const std::string deep = "a-folder-with-a-rather-long-name/" + std::string(60, 'x') + "/";
  std::filesystem::create_directories(dir / deep);
  CopyShippedTemplatesInto(dir / deep);
  ASSERT_EQ(Generate(dir.path(), {"heslo", deep, deep, deep}).exit_code, 0);
  for (const char* name : {"zorbi_s.txt", "zorbi_z.txt", "zorbi_st.txt", "zorbi_u.dat", "zorbi_v.dat"})
    EXPECT_TRUE(FileExists(dir / (deep + name))) << name;
  // Nothing was made from a shortened path.
  EXPECT_EQ(SnapshotFolder(dir.path()).size(), 2u + 3u + 5u);
}

TEST(GeneratorRun, ExistingSheetCollectionEndingInCtrlZContinuesThere) {
  TempDir dir;
  CopyShippedTemplatesInto(dir.path());
  // 0x1A is the old DOS end-of-text mark. The new sheet must replace it: the expected bytes run
  // from the older line end straight into the sheet, with no mark left between.
  WriteFileBytes(dir / "zorbi_z.txt", "older sheets\r\n\x1a");
  ASSERT_EQ(Generate(dir.path(), {"heslo"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "zorbi_z.txt"), "older sheets\r\n" + ReadFileBytes(dir / "zorbi_s.txt"));
}

// Failures: the exact line, the exit code, and what must stay untouched.
TEST(GeneratorRun, MissingTemplateStopsBeforeAnyFileIsTouched) {
  TempDir dir;
  // An older sheet is put there first, since opening the output for writing before the template
  // would empty it; the equal snapshots show that the template is tried first.
  WriteFileBytes(dir / "zorbi_s.txt", "older sheet\r\n");
  auto before = SnapshotFolder(dir.path());
  RunResult result = Generate(dir.path(), {"heslo"});
  EXPECT_EQ(result.standard_output, "Runtime error 002 at 0001:0010.\r\n");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
}

// An installation keeps the samples in share/zorbi beside bin/: the failure
// line stays, and standard error says where they are.
TEST(GeneratorRun, AMissingTemplateNamesTheInstalledSamples) {
  TempDir installed, dir;
  std::filesystem::create_directories(installed / "bin");
  std::filesystem::create_directories(installed / "share/zorbi");
  // The samples are looked for relative to the running program, so the binary is copied into bin/
  // and started from there, where Generate would start the built one. The working folder stays
  // empty, which makes the template missing.
  std::filesystem::copy_file(kGeneratorPath, installed / "bin/zorbi-gen");
  CopyShippedTemplatesInto(installed / "share/zorbi");
  RunOptions options;
  options.working_directory = dir.path();
  RunResult result = RunProgram(installed / "bin/zorbi-gen", {"heslo"}, options);
  EXPECT_EQ(result.standard_output, "Runtime error 002 at 0001:0010.\r\n");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.standard_error, "zorbi-gen: zorbi_z1.txt: " + std::string(std::strerror(ENOENT)) +
                                       "\nzorbi-gen: the sample templates zorbi_z1.txt..zorbi_z3.txt are in " +
                                       (installed / "share/zorbi") + "; copy them to where the sheets are written\n");
}

TEST(GeneratorRun, MissingDirectoryForTheSecondSheetStopsAfterTheFirst) {
  TempDir dir3, clean;
  CopyShippedTemplatesInto(dir3.path());
  CopyShippedTemplatesInto(clean.path());
  ASSERT_EQ(Generate(clean.path(), {"heslo"}).exit_code, 0);
  // The first sheet goes to ./ and succeeds; the second needs the absent folder missing/. The
  // finished sheet is kept in full, as the comparison with a clean run shows, and the files next
  // in order are not begun.
  RunResult result = Generate(dir3.path(), {"heslo", "./", "missing/"});
  EXPECT_EQ(result.standard_output, "Runtime error 003 at 0003:0030.\r\n");
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(ReadFileBytes(dir3 / "zorbi_s.txt"), ReadFileBytes(clean / "zorbi_s.txt"));
  for (const char* name : {"zorbi_st.txt", "zorbi_u.dat", "zorbi_v.dat"}) EXPECT_FALSE(FileExists(dir3 / name)) << name;
}

TEST(GeneratorRun, DirectoryInThePlaceOfTheSheetCollection) {
  TempDir dir;
  CopyShippedTemplatesInto(dir.path());
  // The place 0003:0030 is the same as for a missing folder, as the same step fails; only the
  // error number changes, from 003 to 005.
  std::filesystem::create_directory(dir / "zorbi_z.txt");
  RunResult result = Generate(dir.path(), {"heslo"});
  EXPECT_EQ(result.standard_output, "Runtime error 005 at 0003:0030.\r\n");
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_TRUE(FileExists(dir / "zorbi_s.txt"));
  EXPECT_FALSE(FileExists(dir / "zorbi_st.txt"));
}

// Behind the failure line, standard error names the program, the path as it
// was built and the host's cause, with a hint where the command line shows
// the likely slip.
TEST(GeneratorRun, AFailureLineIsFollowedByItsCauseOnStandardError) {
  const std::string missing = std::strerror(ENOENT);
  // A build has no sample templates installed beside the program.
  const std::filesystem::path program = std::filesystem::path(kGeneratorPath).parent_path();
  // `program` is the folder that holds the binary, not the binary. For build/bin/zorbi-gen the two
  // places are build/share/zorbi and then build/bin.
  const std::string no_samples = "zorbi-gen: no sample templates zorbi_z1.txt..zorbi_z3.txt are installed beside the "
                                 "program (looked in " +
                                 (program.parent_path() / "share/zorbi").string() + ", " + program.string() + ")\n";
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* output;
    std::string error;
  };
  // All three causes read as ENOENT, but the failure line tells them apart: 003 where a folder on
  // the path is absent, 002 where a template is. The name zorbi_z1.txt holds because `heslo` and
  // `novak` both pick variant 1. The text on samples follows only a missing template.
  const Case kCases[] = {
      {"a missing folder", {"heslo", "./", "missing/"}, "Runtime error 003 at 0003:0030.\r\n",
       "zorbi-gen: missing/zorbi_z.txt: " + missing + "\n"},
      {"a folder without its closing slash", {"heslo", "novak"}, "Runtime error 002 at 0001:0010.\r\n",
       "zorbi-gen: novakzorbi_z1.txt: " + missing +
           "; hint: novak is a folder, and a folder needs its closing slash (novak/)\n" + no_samples},
      // "novak 01" handed over as one argument is split at the blank, so
      // that 01 is the second word and the prefixes are shifted.
      {"a password with a blank", {"novak 01", "novak/", "archiv/", "tisk/"}, "Runtime error 002 at 0001:0010.\r\n",
       "zorbi-gen: 01zorbi_z1.txt: " + missing +
           "; hint: the command line has more than four words, so a password with a blank in it was split at the "
           "blank (give XXX to type it at the prompt)\n" + no_samples},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    CopyShippedTemplatesInto(dir.path());
    std::filesystem::create_directory(dir / "novak");
    RunResult result = Generate(dir.path(), c.arguments);
    EXPECT_EQ(result.standard_output, c.output);
    EXPECT_EQ(result.standard_error, c.error);
  }
}

TEST(GeneratorRun, FullDiskForTheFirstKeyKeepsTheThreeSheets) {
  TempDir dir, clean;
  CopyShippedTemplatesInto(dir.path());
  CopyShippedTemplatesInto(clean.path());
  ASSERT_EQ(Generate(clean.path(), {"heslo"}).exit_code, 0);
  // /dev/full is a Linux device that opens normally and refuses writes for lack of space. Through
  // the link the first key file opens but cannot be filled, so the run fails after the three
  // sheets are complete and before zorbi_v.dat is created.
  ASSERT_EQ(::symlink("/dev/full", (dir / "zorbi_u.dat").c_str()), 0);
  RunResult result = Generate(dir.path(), {"heslo"});
  EXPECT_EQ(result.standard_output, "Runtime error 101 at 0005:0070.\r\n");
  EXPECT_EQ(result.exit_code, 101);
  for (const char* name : {"zorbi_s.txt", "zorbi_z.txt", "zorbi_st.txt"})
    EXPECT_EQ(ReadFileBytes(dir / name), ReadFileBytes(clean / name)) << name;
  EXPECT_FALSE(FileExists(dir / "zorbi_v.dat"));
}

}  // namespace
}  // namespace zorbi
