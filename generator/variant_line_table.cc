/*
 * Builds the row lists of the three variants at compile time by joining shared pieces with the
 * rows that differ, and checks their sizes and contents while compiling. LineTableFor picks the
 * table of a variant; RowValue and InputRowValue then follow a row's member pointer into the
 * record the caller passes. The tables hold no values themselves, so one table serves any number
 * of computations.
 */
#include "generator/variant_line_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

namespace zorbi {
namespace {

using In = CapacitorInputs;
using Out = CapacitorResults;

// The rows of several pieces, one after another.
template <std::size_t... Sizes>
constexpr auto Join(const std::array<LineRow, Sizes>&... pieces) {
  // The size is the sum of the piece sizes: ten common rows and one voltage row give 11. The comma
  // fold below runs from left to right and moves `next` past each piece, so the order of the
  // arguments is the order of the printed rows.
  std::array<LineRow, (Sizes + ...)> rows{};
  std::size_t next = 0;
  ((std::copy(pieces.begin(), pieces.end(), rows.begin() + next), next += pieces.size()), ...);
  return rows;
}

// Labels and units are written byte for byte: trailing blanks matter, and a
// unit of one blank is not an empty unit.

// Input rows 1 to 10, the same in every variant.
constexpr std::array<LineRow, 10> kCommonInputRows = {
    Row("Permitivita EPSILONr1 ", "", &In::eps_r1),
    Row("Pomer permitivit EPSILONr1/EPSILONr2", "", &In::eps_ratio),
    Row("Vodivost GAMA1", "S/m", &In::gamma1),
    Row("Pomer vodivosti GAMA1/GAMA2", " ", &In::gamma_ratio),
    Row("Pevnost 1.dielektrika Ep1", "kV/cm", &In::ep1),
    Row("Pevnost 2.dielektrika Ep2", "kV/cm", &In::ep2),
    Row("Polomer a1", "mm", &In::a1),
    Row("Pomer polomeru a2/a1", " ", &In::a2_ratio),
    Row("Pomer polomeru a3/a1", " ", &In::a3_ratio),
    Row("Delka kondenzatoru l", "mm", &In::length),
};

constexpr std::string_view kInterfaceFieldText =
    " Velikost intenzity el.pole na ekvipotenciale o polomeru r=a2";
// Guards the blanks and letters of the text: a character lost or added in editing stops the build.
static_assert(kInterfaceFieldText.size() == 61);

// The label stands under the end of the free text line above it.
constexpr std::string_view kE2maxLabel = "                                     E2max";
// 37 blanks and the 5 letters of "E2max".
static_assert(kE2maxLabel.size() == 37 + 5);

constexpr auto kVoltageInputRows = Join(kCommonInputRows, std::array{
    Row("Napeti mezi elektrodami U", "V", &In::voltage),
});

// The free text counts as a row of its own, so this variant has 12 input rows but shows 11 values.
constexpr auto kInterfaceFieldInputRows = Join(kCommonInputRows, std::array{
    FreeTextRow(kInterfaceFieldText),
    Row(kE2maxLabel, "kV/m", &In::e2max_given),
});

constexpr auto kPotentialAtReInputRows = Join(kCommonInputRows, std::array{
    Row("Pomer polomeru Re/a1", " ", &In::re_ratio),
    Row("Hodnota potencialu na elektrode o polomeru Re Fie", "V", &In::fie),
});

// Output rows that stand in every variant at the same place.
constexpr std::array kChargeRows = {  // rows 1 to 11
    Row("Is", "A", &Out::is),
    Row("Gs", "S ", &Out::gs),
    Row("Q01", "C", &Out::q01),
    Row("Q02", "C", &Out::q02),
    Row("Q03", "C", &Out::q03),
    Row("sigma01", "C/m*m", &Out::sigma01),
    Row("sigma02", "C/m*m", &Out::sigma02),
    Row("sigma03", "C/m*m", &Out::sigma03),
    Row("tau01", "C/m", &Out::tau01),
    Row("tau02", "C/m", &Out::tau02),
    Row("tau03", "C/m", &Out::tau03),
};
// Row 12 differs between the variants (Emax or U), which is why these rows are a piece apart from
// the charge rows.
constexpr std::array kInterfaceRatioRows = {  // rows 13 and 14
    Row("E1/E2", " ", &Out::e1_e2),
    Row("D1/D2", " ", &Out::d1_d2),
};
// A piece of one row, because rows 15, 17 and 18 around it change with the variant.
constexpr std::array kTotalEnergyRow = {  // row 16
    Row("W", "J", &Out::w),
};
constexpr std::array kCapacitanceAndLimitRows = {  // rows 19 to 21
    Row("C", "pF", &Out::c_total),
    Row("Rd", "1/F", &Out::rd),
    Row("Umax", "V", &Out::umax),
};

// Row by row: 11 charge rows, Emax as 12, the ratios 13 and 14, W1 15, W 16, the share and C2 17
// and 18, the limits 19 to 21, Ismax and Gsmax 22 and 23.
constexpr auto kVoltageOutputRows = Join(
    kChargeRows, std::array{Row("Emax", "V/m", &Out::emax)}, kInterfaceRatioRows,
    std::array{Row("W1", "J", &Out::w1)}, kTotalEnergyRow,
    std::array{Row("(W1/W)%", " ", &Out::w1_w_percent), Row("C2", "pF", &Out::c2)}, kCapacitanceAndLimitRows,
    std::array{Row("Ismax", "A", &Out::ismax), Row("Gsmax", "S", &Out::gsmax)});

// U is read from CapacitorInputs, so the voltage has to be stored there before these output rows
// are read. Layer 2's energy and layer 1's capacitance stand where variant 1 has W1 and C2.
constexpr auto kInterfaceFieldOutputRows = Join(
    kChargeRows, std::array{Row("U", "V", &In::voltage)}, kInterfaceRatioRows,
    std::array{Row("W2", "J", &Out::w2)}, kTotalEnergyRow,
    std::array{Row("(W2/W)%", " ", &Out::w2_w_percent), Row("C1", "pF ", &Out::c1)}, kCapacitanceAndLimitRows,
    std::array{Row("E2max*", "kV/m", &Out::e2max_star)});

constexpr auto kPotentialAtReOutputRows = Join(
    kChargeRows, std::array{Row("U", "V", &In::voltage)}, kInterfaceRatioRows,
    std::array{Row("W1", "J", &Out::w1)}, kTotalEnergyRow,
    std::array{Row("(W1/W)%", " ", &Out::w1_w_percent), Row("C2", "pF", &Out::c2)}, kCapacitanceAndLimitRows,
    std::array{Row("Q01max", "C", &Out::q01max), Row("(sigma01)max", "C/m*m", &Out::sigma01max),
               Row("(tau01)max  ", "C/m", &Out::tau01max)});

// Input rows show given values only, so a sheet's inputs can be written
// before the model runs.
template <std::size_t kSize>
constexpr bool ShowsInputsOnly(const std::array<LineRow, kSize>& rows) {
  // Free text rows pass as well, since both of their pointers are null.
  return std::none_of(rows.begin(), rows.end(), [](const LineRow& row) { return row.computed != nullptr; });
}
static_assert(ShowsInputsOnly(kVoltageInputRows) && ShowsInputsOnly(kInterfaceFieldInputRows) &&
              ShowsInputsOnly(kPotentialAtReInputRows));

// The sizes catch a row lost from or added to any piece; a deliberate change of the rows has to
// change these numbers too.
static_assert(kVoltageInputRows.size() == 11 && kVoltageOutputRows.size() == 23);
static_assert(kInterfaceFieldInputRows.size() == 12 && kInterfaceFieldOutputRows.size() == 22);
static_assert(kPotentialAtReInputRows.size() == 12 && kPotentialAtReOutputRows.size() == 24);

// The table holds spans, not copies; the arrays behind them have static storage, so the spans stay
// valid for the whole run.
constexpr VariantLineTable kVoltageTable{kVoltageInputRows, kVoltageOutputRows};
constexpr VariantLineTable kInterfaceFieldTable{kInterfaceFieldInputRows, kInterfaceFieldOutputRows};
constexpr VariantLineTable kPotentialAtReTable{kPotentialAtReInputRows, kPotentialAtReOutputRows};

}  // namespace

double RowValue(const LineRow& row, const CapacitorInputs& inputs, const CapacitorResults& results) {
  if (row.given != nullptr) return inputs.*row.given;
  if (row.computed != nullptr) return results.*row.computed;
  return 0;
}

// Needs no results, so it can be called before they exist; a row pointing to a computed field
// would show 0 here.
double InputRowValue(const LineRow& row, const CapacitorInputs& inputs) {
  return row.given != nullptr ? inputs.*row.given : 0;
}

// The reference is to a constant with static storage, so callers may keep it. A new variant needs
// a case here, or it ends in the abort.
const VariantLineTable& LineTableFor(ProblemVariant variant) {
  switch (variant) {
    case ProblemVariant::kVoltage:
      return kVoltageTable;
    case ProblemVariant::kInterfaceField:
      return kInterfaceFieldTable;
    case ProblemVariant::kPotentialAtRe:
      return kPotentialAtReTable;
  }
  std::abort();  // the variant is always 1, 2 or 3
}

}  // namespace zorbi
