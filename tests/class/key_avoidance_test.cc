// new --avoid: no new student gets a key that an avoided class has, a given
// password with such a key is refused naming both students, and the
// avoided classes' records are read without waiting for their locks.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/class_lock.h"
#include "class/password_maker.h"
#include "generator/assignment_key.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

const std::string kTemplates = std::string(kSourceDir) + "/templates";

std::string ThirtyNames() {
  std::string roster = "name\n";
  for (int i = 1; i <= 30; ++i) roster += "Student " + std::to_string(i) + "\n";
  return roster;
}

std::set<std::string> KeysOf(const std::string& record) {
  std::set<std::string> keys;
  for (const auto& row : CsvRows(record)) keys.insert(row[3]);
  return keys;
}

// A record as zorbi-class new writes it, of the keys that 20000 passwords
// such as new ones are fold into: most of those a new password can get, so
// that a class made beside it without --avoid would share some.
std::string RecordOfMostKeys() {
  std::vector<bool> held(kLargestKey + 1);
  std::string record = "id,name,password,key,variant\r\n";
  std::uint32_t state = 12345;
  for (int n = 0, count = 0; n < 20000; ++n) {
    Student student;
    for (std::size_t i = 0; i < kShortestNewPassword; ++i) {
      state = state * 1103515245u + 12345u;
      student.password.push_back(kPasswordAlphabet[(state >> 16) % kPasswordAlphabet.size()]);
    }
    if (!KeyFromPassword(student) || held[student.key]) continue;
    held[student.key] = true;
    const std::string id = "s" + std::to_string(++count);
    record += id + "," + id + "," + student.password + "," + std::to_string(student.key) + "," +
              std::to_string(static_cast<int>(student.variant)) + "\r\n";
  }
  return record;
}

TEST(KeyAvoidance, AClassMadeFromTheSameNamesSharesNoKeyWithTheClassesAvoided) {
  TempDir root;
  std::filesystem::create_directories(root / "year/archived");
  WriteFileBytes(root / "year/archived/roster.csv", RecordOfMostKeys());
  WriteFileBytes(root / "roster.csv", ThirtyNames());
  ASSERT_EQ(RunClassTool(root, {"new", "roster.csv", "year/3a", "--templates", kTemplates}).exit_code, 0);

  // 3a is held by another run the whole time: reading its record waits for nothing.
  const ClassLock held(ClassFolder(root / "year/3a"), LockMode::kExclusive);
  const RunResult run = RunClassTool(root, {"new", "roster.csv", "year/3b", "--templates", kTemplates, "--avoid", "year"});
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error.find("wait"), std::string::npos) << run.standard_error;
  const std::set<std::string> keys = KeysOf(root / "year/3b/roster.csv");
  EXPECT_EQ(keys.size(), 30u);
  for (const char* avoided : {"year/3a/roster.csv", "year/archived/roster.csv"}) {
    SCOPED_TRACE(avoided);
    for (const std::string& key : KeysOf(root / avoided)) EXPECT_EQ(keys.count(key), 0u) << key;
  }

  // A given password whose key 3a has is refused as a repeat within the class is.
  const auto first = CsvRows(root / "year/3a/roster.csv").front();
  WriteFileBytes(root / "given.csv", "name,password\nPavel Kos," + first[2] + "\n");
  const RunResult given = RunClassTool(root, {"new", "given.csv", "year/3c", "--templates", kTemplates, "--avoid",
                                              "year/3a"});
  EXPECT_EQ(given.exit_code, 1);
  EXPECT_NE(given.standard_error.find("the password of Pavel Kos (pavel-kos) gives the same assignment (key " +
                                      first[3] + ") as that of " + first[1] + " (" + first[0] + ") in the class year/3a"),
            std::string::npos)
      << given.standard_error;
  EXPECT_FALSE(std::filesystem::exists(root / "year/3c"));
}

}  // namespace
}  // namespace zorbi::testing
