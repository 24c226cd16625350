// Small keys and sheets for the tests that run the real checker.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"

namespace zorbi::testing {

// Each line with CR LF behind it.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

// The blank form of a value line: label, "=", a 10-character field, unit.
inline std::string BlankLine(std::string_view label, std::string_view unit) {
  return " " + std::string(label) + "=" + std::string(10, ' ') + " " + std::string(unit);
}

inline const std::string kStarLine(28, '*');
inline const std::string kPlusLine(28, '+');
inline const std::string kWrongMark = "\xDB";

// Assignment number, inputs and the output heading, as key and sheet both have them.
inline const std::string kHead = Lines({"", "Zadani cislo :1", "Vstupni hodnoty:", kStarLine,
                                        " Napeti U= 3.21E+0002 V", "", "Vystupni hodnoty:", kPlusLine});
inline const std::string kKeyResults =
    Lines({" Proud Is= 1.00E+0002 A", " Q01= 0.00E+0000 C", " Energie W= 5.00E-0001 J", kPlusLine});
inline const std::string kKey = kHead + kKeyResults;

inline const std::string kTemplate = Lines({"Valcovy kondenzator se dvema vrstvami", "Vypoctete vystupni hodnoty."});
inline const std::string kBlankResults =
    Lines({BlankLine("Proud Is", "A"), BlankLine("Q01", "C"), BlankLine("Energie W", "J"), kPlusLine});
inline const std::string kBlankSheet = kTemplate + kHead + kBlankResults;
// The protocol of kBlankSheet against kKey.
inline const std::string kBlankProtocol =
    kHead + Lines({kWrongMark + BlankLine("Proud Is", "A"), BlankLine("Q01", "C"),
                   kWrongMark + BlankLine("Energie W", "J"), kPlusLine});

// The index of the first line with 13 plus signs in a row; the line count
// when there is none.
inline std::size_t FirstPlusLine(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("+++++++++++++") != std::string::npos) return i;
  return lines.size();
}

// The sheet with every line behind its first plus line replaced by the key's
// line at the same place, as a student who copied the key hands it in.
inline std::string SheetAnsweredWithKey(const std::string& sheet, const std::string& key) {
  std::vector<std::string> lines = SplitLines(sheet), key_lines = SplitLines(key);
  std::size_t sheet_first = FirstPlusLine(lines), key_first = FirstPlusLine(key_lines);
  for (std::size_t i = 1; key_first + i < key_lines.size() && sheet_first + i < lines.size(); ++i)
    lines[sheet_first + i] = key_lines[key_first + i];
  return JoinLines(lines);
}

// The real checker, run in `folder` with `arguments`.
inline RunResult RunCheckerIn(const TempDir& folder, const std::vector<std::string>& arguments = {}) {
  RunOptions options;
  options.working_directory = folder.path();
  return RunProgram(kCheckerPath, arguments, options);
}

}  // namespace zorbi::testing
