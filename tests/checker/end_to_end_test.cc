// Generate, fill in, check: the real programs end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/checker/checker_fixtures.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::CopyShippedTemplatesInto;
using testing::FirstPlusLine;
using testing::JoinLines;
using testing::kGeneratorPath;
using testing::ReadFileBytes;
using testing::RunCheckerIn;
using testing::RunOptions;
using testing::RunProgram;
using testing::SheetAnsweredWithKey;
using testing::SplitLines;
using testing::TempDir;
using testing::WriteFileBytes;

// The key's value of a result line, as a student would read it off.
double KeyValue(const std::string& key_line) { return std::strtod(key_line.c_str() + key_line.find('=') + 1, nullptr); }

// The unit part of a blank-form sheet line: everything after the 10-blank field.
std::string SheetUnit(const std::string& sheet_line) { return sheet_line.substr(sheet_line.find('=') + 1 + 10); }

struct Filled {
  std::string sheet;     // the filled-in sheet
  std::string protocol;  // the protocol the checker must write
};

// Fills every result field with the key's value times `factor`, written as a
// student would ("=1.234567E-05" and the unit after a blank), and builds the
// protocol that belongs to it: a line is marked when its value is off by
// `factor` and the key's value is not 0.
Filled FillIn(const std::string& sheet_bytes, const std::string& key_bytes, double factor, bool marked) {
  std::vector<std::string> sheet = SplitLines(sheet_bytes);
  std::vector<std::string> key = SplitLines(key_bytes);
  std::size_t sheet_first = FirstPlusLine(sheet), key_first = FirstPlusLine(key);
  std::vector<std::string> protocol(key.begin(), key.begin() + static_cast<long>(key_first) + 1);
  for (std::size_t i = 1; key_first + i < key.size(); ++i) {
    std::string& line = sheet[sheet_first + i];
    const std::string& key_line = key[key_first + i];
    if (key_line.find("+++++++++++++") != std::string::npos) {
      protocol.push_back(line);  // the closing marker lines pair up, accepted
      break;
    }
    double value = KeyValue(key_line) * factor;
    char number[32];
    std::snprintf(number, sizeof number, "%.6E", value);
    line = line.substr(0, line.find('=') + 1) + number + SheetUnit(line);
    protocol.push_back(marked && value != 0 ? "\xDB" + line : line);
  }
  return {JoinLines(sheet), JoinLines(protocol)};
}

TEST(EndToEnd, GenerateFillInCheck) {
  struct Case {
    const char* name;
    double factor;
    bool marked;
  };
  const Case kCases[] = {
      {"the key's own numbers", 1.0, false},
      {"4 % above", 1.04, false},
      {"4 % below", 0.96, false},
      {"6 % above", 1.06, true},
      {"6 % below", 0.94, true},
  };
  for (const char* password : {"heslo0", "heslo1", "heslo2", "Student-17", "zkouska"}) {
    TempDir dir;
    CopyShippedTemplatesInto(dir.path());
    RunOptions options;
    options.working_directory = dir.path();
    ASSERT_EQ(RunProgram(kGeneratorPath, {password}, options).exit_code, 0);
    const std::string sheet = ReadFileBytes(dir / "zorbi_s.txt");
    const std::string key = ReadFileBytes(dir / "zorbi_u.dat");

    for (const Case& c : kCases) {
      Filled filled = FillIn(sheet, key, c.factor, c.marked);
      WriteFileBytes(dir / "zorbi_s.txt", filled.sheet);
      ASSERT_EQ(RunCheckerIn(dir).exit_code, 0);
      EXPECT_EQ(ReadFileBytes(dir / "zorbi_p.txt"), filled.protocol) << password << ": " << c.name;
    }
    // The key lines copied as they stand are accepted too.
    WriteFileBytes(dir / "zorbi_s.txt", SheetAnsweredWithKey(sheet, key));
    ASSERT_EQ(RunCheckerIn(dir).exit_code, 0);
    EXPECT_EQ(ReadFileBytes(dir / "zorbi_p.txt"), key) << password;
  }
}

}  // namespace
}  // namespace zorbi
