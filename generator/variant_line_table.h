// The rows of the input and output sections of each variant, walked by the
// sheet writer and the key writer alike.
#pragma once

#include <span>
#include <string_view>

#include "generator/capacitor_records.h"
#include "generator/problem_variant.h"

namespace zorbi {

// One row: a value line (label, unit, and the field it shows) or, where
// `is_free_text` is set, a fixed text line whose whole content is `label`.
// A value row points into exactly one of the two records: `voltage` is given
// in variant 1 and computed in variants 2 and 3, yet it lives in
// CapacitorInputs, so an output row may point there too.
struct LineRow {
  std::string_view label;
  std::string_view unit;
  double CapacitorInputs::*given = nullptr;
  double CapacitorResults::*computed = nullptr;
  bool is_free_text = false;
};

constexpr LineRow Row(std::string_view label, std::string_view unit, double CapacitorInputs::*field) {
  return {label, unit, field, nullptr, false};
}
constexpr LineRow Row(std::string_view label, std::string_view unit, double CapacitorResults::*field) {
  return {label, unit, nullptr, field, false};
}
constexpr LineRow FreeTextRow(std::string_view text) { return {text, {}, nullptr, nullptr, true}; }

// The value a row shows; 0 for a free text row.
double RowValue(const LineRow& row, const CapacitorInputs& inputs, const CapacitorResults& results);

// The same for an input row, which never points into CapacitorResults (the
// tables are checked for it when compiled).
double InputRowValue(const LineRow& row, const CapacitorInputs& inputs);

struct VariantLineTable {
  std::span<const LineRow> input_rows;
  std::span<const LineRow> output_rows;
};

const VariantLineTable& LineTableFor(ProblemVariant variant);

}  // namespace zorbi
