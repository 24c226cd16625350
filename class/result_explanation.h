// What the protocol does not say about one result: why it is wrong and what
// the key wanted.
#pragma once

#include <string>
#include <string_view>

#include "checker/line_value.h"

namespace zorbi {

// The texts taken from the lines are views of them: valid while the lines are.
struct ResultExplanation {
  std::string_view label;         // the key line's label
  std::string_view key_value;     // the number the key shows
  std::string_view student_text;  // what the student wrote behind the "="
  std::string value_read;         // the number the checker read from it; empty when none
  std::string deviation;          // from the key's value in %, empty when it has no meaning
  std::string_view reason;        // empty when accepted
};

// The text in front of a line's first "=", blanks at both ends removed.
std::string_view LineLabel(std::string_view line);

// Explains the pair of a key result line and the student's line, from what the
// checker read from them and its verdict.
ResultExplanation ExplainResult(std::string_view key_line, std::string_view sheet_line, const LineReading& key,
                                const LineReading& student, bool accepted);

// The same for lines the walk did not judge.
ResultExplanation ExplainResult(std::string_view key_line, std::string_view sheet_line, bool accepted);

// The reason of a key result that no student line met.
inline constexpr std::string_view kNotJudged = "not judged (the sheet's results ended)";

}  // namespace zorbi
