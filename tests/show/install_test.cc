// The installed programs: `cmake --install` of the build tree into a staging
// folder, and the Debian package that `make dist` wrote, unpacked. In both,
// every file lands where it belongs and the installed programs do a whole
// term in miniature, writing the same bytes as the programs of this build.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/version.h"
#include "tests/checker/checker_fixtures.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

const std::string kBinaryDir = ZORBI_BINARY_DIR;
// The cmake that configured this build; the Debian tools it found (empty
// when it found none).
const std::string kCMakeOfThisBuild = ZORBI_CMAKE_COMMAND;
const std::string kDpkgDebCommand = ZORBI_DPKG_DEB_COMMAND;
const std::string kGzipCommand = ZORBI_GZIP_COMMAND;

#if defined(__x86_64__)
const std::string kDebianArchitecture = "amd64";
#elif defined(__aarch64__)
const std::string kDebianArchitecture = "arm64";
#else
const std::string kDebianArchitecture;
#endif

// One password per problem variant.
const char* const kPasswords[] = {"student01", "student03", "novak02"};
const char* const kTemplates[] = {"zorbi_z1.txt", "zorbi_z2.txt", "zorbi_z3.txt"};

bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & S_IXUSR) != 0;
}

// An installation below `prefix` (bin/, share/); a Debian package keeps its
// manual pages gzipped.
struct Installation {
  std::string prefix;
  bool gzipped_manual_pages = false;

  std::string operator/(const std::string& name) const { return prefix + "/" + name; }
};

std::string ManualPage(const Installation& installation, const std::string& page) {
  const std::string path = installation / ("share/man/man1/" + page);
  if (!installation.gzipped_manual_pages) return ReadFileBytes(path);
  RunResult unpacked = RunProgram(kGzipCommand, {"-dc", path + ".gz"});
  EXPECT_EQ(unpacked.exit_code, 0) << page << ".gz: " << unpacked.standard_error;
  return unpacked.standard_output;
}

void ExpectFilesInPlace(const Installation& installation) {
  for (const char* program : {"bin/zorbi-gen", "bin/zorbi-check", "bin/zorbi-show", "bin/zorbi-class"}) {
    EXPECT_TRUE(IsExecutableFile(installation / program)) << program;
  }
  for (const char* page : {"zorbi-gen.1", "zorbi-check.1", "zorbi-show.1", "zorbi-class.1"}) {
    EXPECT_EQ(ManualPage(installation, page), ReadFileBytes(std::string(kSourceDir) + "/man/" + page)) << page;
  }
  EXPECT_EQ(ReadFileBytes(installation / "share/zorbi/capacitor.svg"),
            ReadFileBytes(std::string(kSourceDir) + "/illustration/capacitor.svg"));
  for (const char* name : kTemplates) {
    EXPECT_EQ(ReadFileBytes(installation / (std::string("share/zorbi/") + name)), ShippedTemplate(name)) << name;
  }
}

// A whole term in miniature with the installed programs: generate from the
// installed templates, fill in the key's own numbers, check. The generator
// writes what this build's generator writes for the same password.
void ExpectTermInMiniature(const Installation& installation) {
  RunResult version = RunProgram(installation / "bin/zorbi-show", {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.standard_output.starts_with("zorbi-show ")) << version.standard_output;

  for (const char* password : kPasswords) {
    SCOPED_TRACE(password);
    TempDir work, reference;
    for (const char* name : kTemplates)
      WriteFileBytes(work / name, ReadFileBytes(installation / (std::string("share/zorbi/") + name)));
    CopyShippedTemplatesInto(reference.path());
    RunOptions in_work, in_reference;
    in_work.working_directory = work.path();
    in_reference.working_directory = reference.path();
    ASSERT_EQ(RunProgram(installation / "bin/zorbi-gen", {password}, in_work).exit_code, 0);
    ASSERT_EQ(RunProgram(kGeneratorPath, {password}, in_reference).exit_code, 0);
    EXPECT_EQ(SnapshotFolder(work.path()), SnapshotFolder(reference.path()));

    const std::string sheet = ReadFileBytes(work / "zorbi_s.txt");
    const std::string key = ReadFileBytes(work / "zorbi_u.dat");
    WriteFileBytes(work / "zorbi_s.txt", SheetAnsweredWithKey(sheet, key));
    RunResult check = RunProgram(installation / "bin/zorbi-check", {"1", "2", "3", "./"}, in_work);
    EXPECT_EQ(check.exit_code, 0);
    EXPECT_EQ(check.standard_output, "");
    EXPECT_EQ(ReadFileBytes(work / "zorbi_p.txt"), key);
  }
}

TEST(Install, PutsProgramsManualPagesAndDrawingInPlace) {
  const std::string& cmake = kCMakeOfThisBuild;
  ASSERT_FALSE(cmake.empty());
  TempDir stage;
  RunResult install = RunProgram(cmake, {"--install", kBinaryDir, "--prefix", stage.path()});
  ASSERT_EQ(install.exit_code, 0) << install.standard_output << install.standard_error;

  const Installation installation{stage.path()};
  ExpectFilesInPlace(installation);
  ExpectTermInMiniature(installation);
}

// The package of this machine's architecture in dist/, or the one that
// ZORBI_DEB names (then it must exist: CI names the package it just built).
TEST(DebianPackage, UnpacksToWorkingPrograms) {
  const char* named = std::getenv("ZORBI_DEB");
  const std::string deb = named != nullptr ? std::string(named)
                                           : std::string(kSourceDir) + "/dist/zorbi_" + kVersion + "_" +
                                                 kDebianArchitecture + ".deb";
  if (named == nullptr && (kDebianArchitecture.empty() || !FileExists(deb)))
    GTEST_SKIP() << "no " << deb << ": `make dist` writes it";
  ASSERT_TRUE(FileExists(deb)) << deb;
  if (kDpkgDebCommand.empty() || kGzipCommand.empty()) GTEST_SKIP() << "dpkg-deb or gzip was not found";

  TempDir root;
  RunResult unpack = RunProgram(kDpkgDebCommand, {"--extract", deb, root.path()});
  ASSERT_EQ(unpack.exit_code, 0) << unpack.standard_error;
  RunResult architecture = RunProgram(kDpkgDebCommand, {"--field", deb, "Architecture"});
  EXPECT_EQ(architecture.standard_output, kDebianArchitecture + "\n");
  EXPECT_EQ(ReadFileBytes(root / "usr/share/doc/zorbi/copyright"),
            ReadFileBytes(std::string(kSourceDir) + "/packaging/copyright"));

  const Installation installation{root / "usr", true};
  ExpectFilesInPlace(installation);
  ExpectTermInMiniature(installation);
}

}  // namespace
}  // namespace zorbi::testing
