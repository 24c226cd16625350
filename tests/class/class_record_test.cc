// The class record as the store reads and writes it: what an earlier
// version, a spreadsheet or a hand left in it, and what is written back.
#include "class/class_record.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

constexpr const char* kHeader = "id,name,password,key,variant\r\n";

// A row of the record, its key and variant those of its password.
std::string Row(const std::string& id, const std::string& name, const std::string& password, char separator = ',') {
  // Only the password decides key and variant, so a case never spells them out. The row comes
  // without a line end, which lets a case add one, add cells or break off there.
  Student student{id, name, password};
  KeyFromPassword(student);
  const std::string s(1, separator);
  return id + s + name + s + password + s + std::to_string(student.key) + s +
         std::to_string(static_cast<int>(student.variant));
}

TEST(ClassRecord, ReadsWhatWasLeftInItAndWritesItBackWhole) {
  const std::string jana = Row("jana", "Jana", "heslo1"), petr = Row("petr", "Petr", "heslo2");
  const std::string oto = Row("oto", "Oto", "heslo3");
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t rows;     // read
    int torn_line;        // 0: none
    const char* refusal;  // a part of the refusal, or nullptr
    std::string written;  // the record written back with Oto added, when it reads
  };
  // The row ends in two empty cells beyond the header's five. Empty ones are accepted, while the
  // last case shows that a filled one is refused.
  const std::string spreadsheet = "\xEF\xBB\xBF" "Id;Name;Password;Key;Variant\r\n" +
                                  Row("jana", "Jana", "heslo1", ';') + ";;\r\n";
  const std::string kept = "id,name,password,key,variant,email,Třída\r\n";
  const Case kCases[] = {
      {"whole", kHeader + jana + "\r\n" + petr + "\r\n", 2, 0, nullptr,
       kHeader + jana + "\r\n" + petr + "\r\n" + oto + "\r\n"},
      {"last row without its line end, whole", kHeader + jana + "\r\n" + petr, 2, 0, nullptr,
       kHeader + jana + "\r\n" + petr + "\r\n" + oto + "\r\n"},
      {"last row torn by a kill", kHeader + jana + "\r\npetr,Pe", 1, 3, nullptr, kHeader + jana + "\r\n" + oto + "\r\n"},
      {"a quote that never closes", kHeader + jana + "\r\n\"petr,Petr\r\nmore", 0, 0, "a quote never closes", {}},
      {"a broken row before the last", kHeader + std::string("jana,Jana\r\n") + petr + "\r\n", 0, 0,
       ":2: a row needs five cells", {}},
      {"as a spreadsheet saved it", spreadsheet, 1, 0, nullptr, spreadsheet + Row("oto", "Oto", "heslo3", ';') + "\r\n"},
      {"none yet", "", 0, 0, nullptr, kHeader + oto + "\r\n"},
      {"kept columns behind the five, a row short of them", kept + jana + ",j@example.org,3A\r\n" + petr + "\r\n", 2,
       0, nullptr, kept + jana + ",j@example.org,3A\r\n" + petr + "\r\n" + oto + ",,\r\n"},
      {"a row with more cells than the header names", kept + jana + ",j@example.org,3A,x\r\n", 0, 0,
       ":2: a row has more cells than the header names", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    const ClassFolder folder(root / "class");
    // Taken before roster.csv is put in place, as the exclusive lock also makes the class folder.
    const ClassLock lock(folder, LockMode::kExclusive);
    WriteFileBytes(root / "class/roster.csv", c.bytes);
    ClassRecord record;
    const ClassRecordProblem problem = ReadClassRecord(folder, lock, &record);
    if (c.refusal != nullptr) {
      EXPECT_NE(problem.refusal.find(c.refusal), std::string::npos) << problem.refusal;
      // A refused record is not written back, so the rest does not apply.
      continue;
    }
    ASSERT_FALSE(problem) << problem.refusal;
    EXPECT_EQ(record.size(), c.rows);
    EXPECT_EQ(record.torn_line(), c.torn_line);
    Student added{"oto", "Oto", "heslo3"};
    KeyFromPassword(added);
    record.Add(added);
    ASSERT_FALSE(WriteClassRecord(folder, lock, record));
    // Compares whole files, so a changed separator, line end or kept column fails too.
    EXPECT_EQ(ReadFileBytes(root / "class/roster.csv"), c.written);
  }
}

}  // namespace
}  // namespace zorbi::testing
