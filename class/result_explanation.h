// What the protocol does not say about one result: why it is wrong and what
// the key wanted.
#pragma once

#include <string>
#include <string_view>

#include "checker/line_value.h"
#include "class/page_words.h"

namespace zorbi {

// The texts taken from the lines are views of them: valid while the lines are.
struct ResultExplanation {
  std::string_view label;         // the key line's label
  std::string_view key_value;     // the number the key shows
  std::string_view student_text;  // what the student wrote behind the "="
  std::string value_read;         // the number the checker read from it; empty when none
  std::string deviation;          // from the key's value in %, empty when it has no meaning
  std::string reason;             // empty when accepted and written as the checker reads numbers
};

// The text in front of a line's first "=", blanks at both ends removed.
std::string_view LineLabel(std::string_view line);

// Explains the pair of a key result line and the student's line, from what the
// checker read from them and its verdict, in `words`. Beside why an answer
// is wrong it tells what would have made it right where the numbers show
// it (a unit prefix, a power of ten the checker does not read, a decimal
// comma), and a comma also where the answer happens to be accepted. The
// verdict is the checker's and stays so; the reason never shows the key's
// value.
ResultExplanation ExplainResult(std::string_view key_line, std::string_view sheet_line, const LineReading& key,
                                const LineReading& student, bool accepted,
                                const PageWords& words = WordsFor(PageLanguage::kEnglish));

// A key's result line that no line of the sheet met: not judged.
ResultExplanation ExplainNotJudged(std::string_view key_line, const PageWords& words);

}  // namespace zorbi
