// Every file operation of a whole run, made to fail in turn.
//
// A clean run under the fault tracer logs the M file operations of the
// program. Then, for every N from 1 to M, a fresh copy of the same folders
// runs with operation N failing with EIO (general failure, code 162), and
// the run must
//   - print exactly the failure line of that operation and exit with 162,
//   - perform the same file operations before it and none after it (but
//     the take-back of the entry begun in an appended file,
//     IsTakeBackAfterFailure),
//   - leave every file completed before it as the clean run wrote it, every
//     later file as it was set up, the file in hand with a prefix of its clean
//     content (for an appended file: what it kept of its old content, and
//     nothing of the new entry), and nothing else in the folders changed
//     (fault_prediction.h).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/checker/checker_fixtures.h"
#include "tests/fault_injection/fault_prediction.h"
#include "tests/fault_injection/fault_tracer.h"
#include "tests/fault_injection/operation_log.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

constexpr int kGeneralFailure = 162;

struct Scenario {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  std::vector<std::string> folders;            // made before the files
  std::map<std::string, std::string> files;    // path -> bytes, the set-up
  RunLayout layout;
  std::set<std::string> kinds_exercised;       // the clean run must show each
  std::set<uint16_t> sites_exercised = {};     // operation offsets some failure must show
  // Appended files whose old last line has no line end, each with the file
  // that holds its new entry: the clean run must put CR LF in front of it.
  std::map<std::string, std::string> line_end_repaired = {};
};

struct FaultRun {
  RunResult result;
  std::vector<LoggedOperation> log;
  std::map<std::string, std::string> folder;
};

FaultRun RunWithFault(const Scenario& scenario, long fail_at) {
  TempDir root;
  SetUpFolder(root, scenario.folders, scenario.files);
  RunOptions options;
  options.working_directory = root.path();
  TracedRun traced = RunTraced(scenario.program, scenario.arguments, options, fail_at);
  FaultRun run;
  run.result = std::move(traced.result);
  run.log = std::move(traced.operations);
  run.folder = SnapshotFolder(root.path());
  return run;
}

std::map<std::string, std::string> SetUpSnapshot(const Scenario& scenario) {
  TempDir root;
  SetUpFolder(root, scenario.folders, scenario.files);
  return SnapshotFolder(root.path());
}

void FailEveryOperationInTurn(const Scenario& scenario) {
  SCOPED_TRACE(scenario.name);
  const std::map<std::string, std::string> setup = SetUpSnapshot(scenario);

  const FaultRun clean = RunWithFault(scenario, 0);
  ASSERT_EQ(clean.result.exit_code, 0) << clean.result.standard_output << clean.result.standard_error;
  ASSERT_EQ(clean.result.standard_output, "");
  ASSERT_FALSE(clean.log.empty()) << "the tracer saw no file operation";
  std::set<std::string> kinds;
  for (const LoggedOperation& operation : clean.log) {
    kinds.insert(operation.kind);
    ASSERT_TRUE(operation.result >= 0 || (operation.kind == "open" && operation.result == -ENOENT &&
                                          scenario.layout.append_files.count(operation.path)))
        << "a clean run with a failing operation: " << Describe(operation);
    ASSERT_TRUE(scenario.layout.segments.count(operation.path)) << "a file outside the layout: " << operation.path;
  }
  for (const std::string& kind : scenario.kinds_exercised) EXPECT_TRUE(kinds.count(kind)) << "no " << kind;
  for (const auto& [path, entry] : scenario.line_end_repaired)
    EXPECT_EQ(clean.folder.at(path), scenario.files.at(path) + "\r\n" + clean.folder.at(entry)) << path;

  std::set<uint16_t> sites;
  for (std::size_t n = 1; n <= clean.log.size(); ++n) {
    const LoggedOperation& target = clean.log[n - 1];
    SCOPED_TRACE("failing operation " + Describe(target));
    const FaultRun run = RunWithFault(scenario, static_cast<long>(n));
    ASSERT_GE(run.log.size(), n);
    EXPECT_TRUE(run.log[n - 1].injected);
    const std::vector<LoggedOperation> before(clean.log.begin(), clean.log.begin() + static_cast<long>(n - 1));
    EXPECT_EQ(std::vector<LoggedOperation>(run.log.begin(), run.log.begin() + static_cast<long>(n - 1)), before)
        << "the run went another way before the failure";

    const uint16_t offset = ExpectedOperationOffset(clean.log, n - 1, scenario.layout, scenario.files);
    sites.insert(offset);
    EXPECT_EQ(run.result.standard_output,
              FailureLine(kGeneralFailure, scenario.layout.segments.at(target.path), offset));
    EXPECT_EQ(run.result.exit_code, kGeneralFailure) << run.result.standard_error;
    const bool taken_back = run.log.size() == n + 1 && IsTakeBackAfterFailure(run.log[n], scenario.layout);
    EXPECT_TRUE(run.log.size() == n || taken_back) << "file operations after the failure";
    EXPECT_EQ(run.folder, ExpectedFolderAfterStop(setup, clean.folder, clean.log, before, scenario.layout));
  }
  for (uint16_t site : scenario.sites_exercised) EXPECT_TRUE(sites.count(site)) << "no failure at offset " << site;
}

// ---- the generator ----

const std::string kTemplate = "Zadani ulohy o kondenzatoru.\r\nDruhy radek.\r\n";

// Three folders for the three prefixes, an older collection in each of the
// appended files, old single copies, and files of other programs.
std::map<std::string, std::string> GeneratorFolders(const std::string& template_text) {
  return {
      {"a/zorbi_z1.txt", template_text},
      {"a/zorbi_z2.txt", template_text},
      {"a/zorbi_z3.txt", template_text},
      {"a/notes.txt", "not ours\r\n"},
      {"c/other.dat", "not ours either"},
  };
}

RunLayout GeneratorLayout() {
  return {{{"a/zorbi_z1.txt", 0x0001},
           {"a/zorbi_z2.txt", 0x0001},
           {"a/zorbi_z3.txt", 0x0001},
           {"a/zorbi_s.txt", 0x0002},
           {"b/zorbi_z.txt", 0x0003},
           {"c/zorbi_st.txt", 0x0004},
           {"a/zorbi_u.dat", 0x0005},
           {"b/zorbi_v.dat", 0x0006}},
          {"b/zorbi_z.txt", "b/zorbi_v.dat"}};
}

Scenario GeneratorScenario(const char* name, std::map<std::string, std::string> files,
                           std::set<std::string> kinds, std::set<uint16_t> sites = {},
                           std::map<std::string, std::string> line_end_repaired = {}) {
  return {name,
          kGeneratorPath,
          {"heslo", "a/", "b/", "c/"},
          {"a", "b", "c"},
          std::move(files),
          GeneratorLayout(),
          std::move(kinds),
          std::move(sites),
          std::move(line_end_repaired)};
}

// Lines of 70 characters up to about 100 KiB: the 64 KiB buffers run out in
// the middle of a line, so the template is read on inside a line read and
// each sheet is written in two parts, the first from a line write.
std::string LargeTemplate() {
  std::string text;
  for (int i = 0; text.size() < 100 * 1024; ++i) text += std::string(68, static_cast<char>('a' + i % 26)) + "\r\n";
  return text;
}

TEST(FaultInjection, GeneratorStopsCleanlyAtEveryFailedFileOperation) {
  if (const auto reason = FaultTracerUnavailable()) GTEST_SKIP() << *reason;
  std::map<std::string, std::string> later_run = GeneratorFolders(kTemplate);
  later_run["a/zorbi_s.txt"] = "old sheet\r\n";
  later_run["c/zorbi_st.txt"] = "old sheet\r\n";
  later_run["a/zorbi_u.dat"] = "old key\r\n";
  // The collection of sheets ends in a Ctrl-Z (it is cut there), the one of
  // keys does not.
  later_run["b/zorbi_z.txt"] = "older sheets\r\n\x1a";
  later_run["b/zorbi_v.dat"] = "older keys\r\n";

  std::map<std::string, std::string> without_line_end = GeneratorFolders("Posledni radek bez konce");

  // Collections left by a run killed while it wrote: the last line is torn.
  std::map<std::string, std::string> torn = GeneratorFolders(kTemplate);
  torn["b/zorbi_z.txt"] = "older sheets\r\nJak zapsat vysled";
  torn["b/zorbi_v.dat"] = "older keys\r\n Is= 1.2";

  const Scenario kScenarios[] = {
      GeneratorScenario("a later run: every file exists", later_run,
                        {"open", "fcntl", "fstat", "read", "pread", "ftruncate", "lseek", "write", "fdatasync", "close"},
                        {0x0010, 0x0020, 0x0030, 0x0050, 0x0070}),
      GeneratorScenario("a first run: the collections are created", GeneratorFolders(kTemplate),
                        {"open", "fcntl", "fstat", "read", "write", "close"}),
      GeneratorScenario("torn collections get a line end first", torn, {"write"}, {},
                        {{"b/zorbi_z.txt", "a/zorbi_s.txt"}, {"b/zorbi_v.dat", "a/zorbi_u.dat"}}),
      // The read after the unended last line happens in the line read.
      GeneratorScenario("a template whose last line has no line end", without_line_end, {"read"}, {0x0040}),
      GeneratorScenario("a template larger than the buffers", GeneratorFolders(LargeTemplate()), {"read", "write"},
                        {0x0040, 0x0060}),
  };
  for (const Scenario& scenario : kScenarios) FailEveryOperationInTurn(scenario);
}

// A program started with standard output closed: the first file it opens
// would take descriptor 1, and a failure line written there would land in
// that file. Here the key collection is open when its write fails.
TEST(FaultInjection, AFailureLineNeverLandsInAFileWhenStandardOutputIsClosed) {
  if (const auto reason = FaultTracerUnavailable()) GTEST_SKIP() << *reason;
  std::map<std::string, std::string> files = GeneratorFolders(kTemplate);
  files["b/zorbi_v.dat"] = "older keys\r\n";
  const std::vector<std::string> arguments = {"-c", "exec 1>&-; exec \"$0\" \"$@\"", kGeneratorPath, "heslo",
                                              "a/", "b/", "c/"};
  auto run = [&](long fail_at) {
    TempDir root;
    SetUpFolder(root, {"a", "b", "c"}, files);
    RunOptions options;
    options.working_directory = root.path();
    TracedRun traced = RunTraced("/bin/sh", arguments, options, fail_at);
    return std::make_pair(std::move(traced), SnapshotFolder(root.path()));
  };
  const auto [clean, clean_folder] = run(0);
  ASSERT_EQ(clean.result.exit_code, 0) << clean.result.standard_error;
  long write_of_keys = 0;
  for (const LoggedOperation& operation : clean.operations)
    if (operation.path == "b/zorbi_v.dat" && operation.kind == "write") write_of_keys = operation.number;
  ASSERT_NE(write_of_keys, 0);

  const auto [failed, folder] = run(write_of_keys);
  EXPECT_EQ(failed.result.exit_code, kGeneralFailure) << failed.result.standard_error;
  EXPECT_EQ(failed.operations.size(), static_cast<std::size_t>(write_of_keys) + 1) << "more than the take-back";
  EXPECT_EQ(folder.at("b/zorbi_v.dat"), "older keys\r\n");
  for (const auto& [path, bytes] : folder) EXPECT_EQ(bytes.find("Runtime error"), std::string::npos) << path;
}

// ---- the checker ----

const std::string kKey = Lines({"", "Zadani cislo :1", "Vstupni hodnoty:", kStarLine, " Polomer a1= 2.50E+0000 mm", "",
                                "Vystupni hodnoty:", kPlusLine, " Is= 1.00E-0007 A", " Gs= 2.00E-0010 S ", kPlusLine});
// A template line in front; one right answer, one wrong.
const std::string kSheet = Lines({"Zadani ulohy.", "", "Zadani cislo :1", "Vstupni hodnoty:", kStarLine,
                                  " Polomer a1= 2.50E+0000 mm", "", "Vystupni hodnoty:", kPlusLine, " Is=1.01e-7 A",
                                  " Gs=3e-10 S ", kPlusLine});

TEST(FaultInjection, CheckerStopsCleanlyAtEveryFailedFileOperation) {
  if (const auto reason = FaultTracerUnavailable()) GTEST_SKIP() << *reason;
  const RunLayout prefixed_layout{{{"zorbi_u.dat", 0x0011}, {"zorbi_s.txt", 0x0012}, {"p/zorbi_p.txt", 0x0013}}, {}};
  const RunLayout plain_layout{{{"zorbi_u.dat", 0x0011}, {"zorbi_s.txt", 0x0012}, {"zorbi_p.txt", 0x0013}}, {}};
  const Scenario kScenarios[] = {
      {"an old protocol behind the prefix",
       kCheckerPath,
       {"x", "y", "z", "p/"},
       {"p"},
       {{"zorbi_u.dat", kKey}, {"zorbi_s.txt", kSheet}, {"p/zorbi_p.txt", "old protocol\r\n"}, {"p/other.txt", "x"}},
       prefixed_layout,
       {"open", "fstat", "read", "write", "close"}},
      {"no protocol yet, in the current folder",
       kCheckerPath,
       {},
       {},
       {{"zorbi_u.dat", kKey}, {"zorbi_s.txt", kSheet}},
       plain_layout,
       {"open", "fstat", "read", "write", "close"}},
  };
  for (const Scenario& scenario : kScenarios) FailEveryOperationInTurn(scenario);
}

}  // namespace
}  // namespace zorbi::testing
