#include "class/result_explanation.h"

#include <cstdio>

#include "checker/checker_real.h"
#include "checker/line_value.h"
#include "checker/protocol_line.h"

namespace zorbi {
namespace {

std::string Trimmed(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, text.find_last_not_of(' ') - begin + 1));
}

std::string TextBehindEquals(std::string_view line) {
  std::size_t equals = line.find('=');
  return Trimmed(equals == std::string_view::npos ? line : line.substr(equals + 1));
}

// For the reader only: the checker's number shown with six digits.
std::string Shown(CheckerReal value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, ToDouble(value));
  return text;
}

}  // namespace

std::string LineLabel(std::string_view line) {
  std::size_t equals = line.find('=');
  return Trimmed(equals == std::string_view::npos ? line : line.substr(0, equals));
}

ResultExplanation ExplainResult(std::string_view key_line, std::string_view sheet_line, bool accepted) {
  ResultExplanation explanation;
  explanation.label = LineLabel(key_line);
  std::string key_text = TextBehindEquals(key_line);
  std::size_t blank = key_text.find(' ');
  explanation.key_value = key_text.substr(0, blank);
  const std::string unit = blank == std::string::npos ? std::string() : Trimmed(key_text.substr(blank));
  explanation.student_text = TextBehindEquals(sheet_line);

  LineReading key = read_line_value(key_line);
  LineReading student = read_line_value(sheet_line);
  if (student.number_read) explanation.value_read = Shown(student.value, "%.6g");
  if (student.number_read && !key.value.IsZero()) {
    CheckerResult difference = Subtract(student.value, key.value);
    CheckerResult ratio = difference ? Divide(*difference, key.value) : CheckerResult();
    CheckerResult percent = ratio ? Multiply(*ratio, CheckerFromInteger(100)) : CheckerResult();
    if (percent) explanation.deviation = Shown(*percent, "%+.1f");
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
