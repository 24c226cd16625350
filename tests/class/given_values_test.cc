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

// The lines of `key`'s key file.
std::vector<std::string> KeyLines(uint16_t key) {
  const Assignment assignment = DrawAssignment(key);
  Lines lines;
  WriteKeyLines(lines, assignment.variant, assignment.inputs, assignment.results);
  return lines.lines;
}

// The key's lines, the first given value's line changed by `edit`, up to
// and with the marker line (`with_marker`) or without it, each ended by
// `line_end`.
std::string SheetOfKey(void (*edit)(std::string&), bool with_marker, const char* line_end = "\r\n") {
  std::string sheet;
  bool edited = false;
  for (std::string line : KeyLines(kKey)) {
    if (ContainsMarkerProbe(line)) {
      if (with_marker) sheet += line + line_end;
      break;
    }
    if (!edited && line.find('=') != std::string::npos) {
      edit(line);
      edited = true;
    }
    sheet += line + line_end;
  }
  return sheet;
}

void Unchanged(std::string&) {}
// One given value fewer than the key has.
void Dropped(std::string& line) { line.clear(); }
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
    const char* line_end;
    bool holds;
  };
  const Case kCases[] = {
      {"as the key writes them", Unchanged, true, "\r\n", true},
      {"the same numbers written otherwise", LowerCaseExponent, true, "\r\n", true},
      {"one number changed", OtherDigit, true, "\r\n", false},
      {"no result section: nothing to compare", OtherDigit, false, "\r\n", true},
      {"fewer given values than the key's: nothing to compare", Dropped, true, "\r\n", true},
      {"lines ended by LF alone, as the key writes them", Unchanged, true, "\n", true},
      {"lines ended by LF alone, one number changed", OtherDigit, true, "\n", false},
      {"lines ended by CR alone, as the key writes them", Unchanged, true, "\r", true},
      {"lines ended by CR alone, one number changed", OtherDigit, true, "\r", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    const std::string sheet = SheetOfKey(c.edit, c.with_marker, c.line_end);
    EXPECT_EQ(HoldsGivenValuesOfKey(sheet, kKey), c.holds);
    // The same as comparing the two sets of values whole.
    const std::string own = GivenValuesOfKey(kKey);
    const std::string held = GivenValuesOfSheet(sheet, CountOfGivenValues(own));
    EXPECT_EQ(held.empty() || held == own, c.holds);
  }
}

// A key of each variant: its given values are all of its lines with "=" in
// front of its first marker line, however many its variant has.
TEST(GivenValues, AreTheKeysLinesWithEqualsInFrontOfItsMarker) {
  for (int variant = 1; variant <= 3; ++variant) {
    SCOPED_TRACE(variant);
    uint16_t key = 0;
    while (static_cast<int>(DrawAssignment(key).variant) != variant) ++key;
    std::string text;
    std::size_t count = 0;
    bool marker_seen = false;
    for (const std::string& line : KeyLines(key)) {
      text += line + "\r\n";
      marker_seen = marker_seen || ContainsMarkerProbe(line);
      if (!marker_seen && line.find('=') != std::string::npos) ++count;
    }
    const std::string own = GivenValuesOfKey(key);
    EXPECT_EQ(CountOfGivenValues(own), count);
    EXPECT_EQ(GivenValuesOfSheet(text, count), own);
    EXPECT_TRUE(HoldsGivenValuesOfKey(text, key));
  }
}

}  // namespace
}  // namespace zorbi
