// Whether a sheet holds its own student's given values: by their text where
// it is as the key writes it, else by the numbers as the checker reads them.
#include "class/given_values.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "checker/protocol_line.h"
#include "common/line_sink.h"
#include "generator/assignment.h"
#include "generator/solution_key.h"

namespace zorbi {
namespace {

class Lines : public LineSink {
 public:
  void WriteLine(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

constexpr uint16_t kKey = 1234;

// The key's lines, the first given value's line changed by `edit`, up to
// and with the marker line (`with_marker`) or without it.
std::string SheetOfKey(void (*edit)(std::string&), bool with_marker) {
  const Assignment assignment = DrawAssignment(kKey);
  Lines key;
  WriteKeyLines(key, assignment.variant, assignment.inputs, assignment.results);
  std::string sheet;
  bool edited = false;
  for (std::string line : key.lines) {
    if (ContainsMarkerProbe(line)) {
      if (with_marker) sheet += line + "\r\n";
      break;
    }
    if (!edited && line.find('=') != std::string::npos) {
      edit(line);
      edited = true;
    }
    sheet += line + "\r\n";
  }
  return sheet;
}

void Unchanged(std::string&) {}
// The same number as an editor may write it: e for E.
void LowerCaseExponent(std::string& line) {
  for (std::size_t i = line.find('='); i < line.size(); ++i) line[i] = static_cast<char>(std::tolower(line[i]));
}
// Another number: its first digit changed.
void OtherDigit(std::string& line) {
  for (std::size_t i = line.find('='); i < line.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(line[i]))) {
      line[i] = line[i] == '9' ? '1' : static_cast<char>(line[i] + 1);
      return;
    }
}

TEST(GivenValues, ASheetHoldsItsKeysValuesByTheirNumbers) {
  struct Case {
    const char* behaviour;
    void (*edit)(std::string&);
    bool with_marker;
    bool holds;
  };
  const Case kCases[] = {
      {"as the key writes them", Unchanged, true, true},
      {"the same numbers written otherwise", LowerCaseExponent, true, true},
      {"one number changed", OtherDigit, true, false},
      {"no result section: nothing to compare", OtherDigit, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    const std::string sheet = SheetOfKey(c.edit, c.with_marker);
    EXPECT_EQ(HoldsGivenValuesOfKey(sheet, kKey), c.holds);
    // The same as comparing the two sets of values whole.
    const std::string own = GivenValuesOfKey(kKey);
    const std::string held = GivenValuesOfSheet(sheet, CountOfGivenValues(own));
    EXPECT_EQ(held.empty() || held == own, c.holds);
  }
}

}  // namespace
}  // namespace zorbi
