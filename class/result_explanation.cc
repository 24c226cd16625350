#include "class/result_explanation.h"

#include <charconv>

#include "checker/checker_real.h"
#include "checker/line_value.h"
#include "checker/protocol_line.h"

namespace zorbi {
namespace {

std::string_view Trimmed(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

std::string_view TextBehindEquals(std::string_view line) {
  std::size_t equals = line.find('=');
  return Trimmed(equals == std::string_view::npos ? line : line.substr(equals + 1));
}

// For the reader only: the checker's number shown with `digits` significant
// digits, or with `decimals` behind the point and a sign.
std::string Shown(CheckerReal value, int digits) {
  char text[48];
  auto end = std::to_chars(text, text + sizeof text, ToDouble(value), std::chars_format::general, digits).ptr;
  return std::string(text, end);
}

std::string ShownPercent(CheckerReal value) {
  char text[48];
  double percent = ToDouble(value);
  char* start = text + 1;
  auto end = std::to_chars(start, text + sizeof text, percent, std::chars_format::fixed, 1).ptr;
  if (percent >= 0) {
    text[0] = '+';
    start = text;
  }
  return std::string(start, end);
}

}  // namespace

std::string_view LineLabel(std::string_view line) {
  std::size_t equals = line.find('=');
  return Trimmed(equals == std::string_view::npos ? line : line.substr(0, equals));
}

ResultExplanation ExplainResult(std::string_view key_line, std::string_view sheet_line, bool accepted) {
  return ExplainResult(key_line, sheet_line, read_line_value(key_line), read_line_value(sheet_line), accepted);
}

ResultExplanation ExplainResult(std::string_view key_line, std::string_view sheet_line, const LineReading& key,
                                const LineReading& student, bool accepted) {
  ResultExplanation explanation;
  explanation.label = LineLabel(key_line);
  std::string_view key_text = TextBehindEquals(key_line);
  std::size_t blank = key_text.find(' ');
  explanation.key_value = key_text.substr(0, blank);
  const std::string_view unit = blank == std::string_view::npos ? std::string_view() : Trimmed(key_text.substr(blank));
  explanation.student_text = TextBehindEquals(sheet_line);

  if (student.number_read) explanation.value_read = Shown(student.value, 6);
  if (student.number_read && !key.value.IsZero() && student.value == key.value) {
    // The key's own value, as most accepted answers are: a difference of zero.
    explanation.deviation = "+0.0";
  } else if (student.number_read && !key.value.IsZero()) {
    CheckerResult difference = Subtract(student.value, key.value);
    CheckerResult ratio = difference ? Divide(*difference, key.value) : CheckerResult();
    static const CheckerReal kHundred = CheckerFromInteger(100);
    CheckerResult percent = ratio ? Multiply(*ratio, kHundred) : CheckerResult();
    if (percent) explanation.deviation = ShownPercent(*percent);
  }

  if (accepted) return explanation;
  if (ContainsMarkerProbe(sheet_line)) {
    explanation.reason = "no line: the sheet's results end here";
  } else if (explanation.student_text.empty() || explanation.student_text == unit) {
    // The field as the sheet gave it: blanks and the unit.
    explanation.reason = "no answer";
  } else if (!student.number_read) {
    explanation.reason = "not a number";
  } else if (key.value.IsZero()) {
    explanation.reason = "not 0";
  } else if (!student.value.IsZero() && student.value.sign != key.value.sign) {
    explanation.reason = "wrong sign";
  } else {
    explanation.reason = "off by more than 5 %";
  }
  return explanation;
}

}  // namespace zorbi
