/*
 * Builds a value line in one string and passes it to the sink in a single WriteLine call. The two
 * public functions differ only in the field they hand over, a formatted number or blanks.
 */
#include "generator/value_line.h"

#include <string_view>

#include "generator/format_scientific.h"

namespace zorbi {
namespace {

// The empty field is one character narrower than a printed number.
constexpr std::string_view kEmptyField = "          ";
static_assert(kEmptyField.size() == kScientificWidth - 1);

void WriteLineWithField(LineSink& file, std::string label, std::string_view field, std::string unit) {
  // Label and unit are cut separately, so the whole line may still exceed kMaxLineLength.
  if (label.size() > kMaxLineLength) label.resize(kMaxLineLength);
  if (unit.size() > kMaxLineLength) unit.resize(kMaxLineLength);
  std::string line;
  // The exact length: label "Is", unit "A" and the blank field give 1 + 2 + 1 + 10 + 1 + 1 = 16.
  line.reserve(1 + label.size() + 1 + field.size() + 1 + unit.size());
  line += ' ';
  line += label;
  line += '=';
  line += field;
  line += ' ';
  line += unit;
  file.WriteLine(line);
}

}  // namespace

void WriteValueLine(LineSink& file, std::string label, double value, std::string unit) {
  WriteLineWithField(file, std::move(label), FormatScientific(value), std::move(unit));
}

void WriteBlankValueLine(LineSink& file, std::string label, double /*value*/, std::string unit) {
  WriteLineWithField(file, std::move(label), kEmptyField, std::move(unit));
}

}  // namespace zorbi
