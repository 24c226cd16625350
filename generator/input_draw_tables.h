// The draws of each problem variant, in the order in which they take their
// steps of the random source. Bounds are the doubles nearest the decimals.
// Changing a row, its order or a bound changes every assignment already
// handed out.
#pragma once

#include <array>
#include <cstdlib>
#include <span>

#include "generator/capacitor_records.h"
#include "generator/problem_variant.h"

namespace zorbi {

struct InputDraw {
  enum Kind { kLogUniform, kFixed };
  Kind kind;
  double CapacitorInputs::*field;
  double lo;  // the fixed value for kFixed
  double hi;
};

// a3_ratio is no draw: it is set to 10 between the ninth and tenth step.
inline constexpr InputDraw kFixedA3Ratio = {InputDraw::kFixed, &CapacitorInputs::a3_ratio, 10, 10};

inline constexpr std::array<InputDraw, 11> kVoltageGivenDraws = {{
    {InputDraw::kLogUniform, &CapacitorInputs::voltage, 100, 1000},
    {InputDraw::kLogUniform, &CapacitorInputs::eps_r1, 2, 10},
    {InputDraw::kLogUniform, &CapacitorInputs::eps_ratio, 0.2, 5},
    {InputDraw::kLogUniform, &CapacitorInputs::gamma1, 1e-9, 6e-9},
    {InputDraw::kLogUniform, &CapacitorInputs::gamma_ratio, 0.16, 6},
    {InputDraw::kLogUniform, &CapacitorInputs::ep1, 30, 150},
    {InputDraw::kLogUniform, &CapacitorInputs::ep2, 50, 120},
    {InputDraw::kLogUniform, &CapacitorInputs::a1, 1, 5},
    {InputDraw::kLogUniform, &CapacitorInputs::a2_ratio, 2.5, 6},
    kFixedA3Ratio,
    {InputDraw::kLogUniform, &CapacitorInputs::length, 20, 250},
}};

inline constexpr std::array<InputDraw, 11> kInterfaceFieldGivenDraws = {{
    {InputDraw::kLogUniform, &CapacitorInputs::e2max_given, 0.5, 1.5},
    {InputDraw::kLogUniform, &CapacitorInputs::eps_r1, 1.5, 10},
    {InputDraw::kLogUniform, &CapacitorInputs::eps_ratio, 0.2, 5},
    {InputDraw::kLogUniform, &CapacitorInputs::gamma1, 1e-9, 8e-9},
    {InputDraw::kLogUniform, &CapacitorInputs::gamma_ratio, 0.12, 8},
    {InputDraw::kLogUniform, &CapacitorInputs::ep1, 30, 150},
    {InputDraw::kLogUniform, &CapacitorInputs::ep2, 50, 120},
    {InputDraw::kLogUniform, &CapacitorInputs::a1, 1, 5},
    {InputDraw::kLogUniform, &CapacitorInputs::a2_ratio, 2.5, 7},
    kFixedA3Ratio,
    {InputDraw::kLogUniform, &CapacitorInputs::length, 20, 250},
}};

inline constexpr std::array<InputDraw, 12> kPotentialAtReGivenDraws = {{
    {InputDraw::kLogUniform, &CapacitorInputs::fie, 100, 1000},
    {InputDraw::kLogUniform, &CapacitorInputs::eps_r1, 1.5, 10},
    {InputDraw::kLogUniform, &CapacitorInputs::eps_ratio, 0.2, 5},
    {InputDraw::kLogUniform, &CapacitorInputs::gamma1, 1e-9, 8e-9},
    {InputDraw::kLogUniform, &CapacitorInputs::gamma_ratio, 0.12, 8},
    {InputDraw::kLogUniform, &CapacitorInputs::ep1, 30, 150},
    {InputDraw::kLogUniform, &CapacitorInputs::ep2, 40, 110},
    {InputDraw::kLogUniform, &CapacitorInputs::a1, 1, 5},
    {InputDraw::kLogUniform, &CapacitorInputs::a2_ratio, 2.5, 7},
    kFixedA3Ratio,
    {InputDraw::kLogUniform, &CapacitorInputs::length, 20, 250},
    {InputDraw::kLogUniform, &CapacitorInputs::re_ratio, 1, 10},
}};

inline std::span<const InputDraw> InputDrawsOf(ProblemVariant variant) {
  switch (variant) {
    case ProblemVariant::kVoltage:
      return kVoltageGivenDraws;
    case ProblemVariant::kInterfaceField:
      return kInterfaceFieldGivenDraws;
    case ProblemVariant::kPotentialAtRe:
      return kPotentialAtReGivenDraws;
  }
  std::abort();  // the variant is always 1, 2 or 3
}

}  // namespace zorbi
