// Small keys and sheets for the tests that run the real checker.
#pragma once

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

// The real checker, run in `folder` with `arguments`.
inline RunResult RunCheckerIn(const TempDir& folder, const std::vector<std::string>& arguments = {}) {
  RunOptions options;
  options.working_directory = folder.path();
  return RunProgram(kCheckerPath, arguments, options);
}

}  // namespace zorbi::testing
