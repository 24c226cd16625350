// The three records of one model computation, with every field reachable by
// its name, for tests that list quantities in tables.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "generator/capacitor_model.h"
#include "generator/capacitor_records.h"
#include "generator/input_draws.h"
#include "generator/problem_variant.h"
#include "generator/random_source.h"
#include "generator/working_quantities.h"

namespace zorbi::testing {

// Runs one model computation from a key and keeps its inputs, results and working quantities
// together, so that a test can pick a quantity by a string. DrawAndCompute fills the three records
// in order: the seeded source gives the inputs, and the inputs give the other two. Three constant
// tables pair names with member pointers, and FieldByName searches them to reach into the caller's
// own records. SixDigits turns a value into text at a fixed precision.
struct ModelRecords {
  CapacitorInputs in;
  CapacitorResults out;
  WorkingQuantities w;
};

// The member pointer belongs to no object until it is applied to a record with .*, so one constant
// table serves every instance. Only members of type double fit.
template <typename Record>
struct NamedField {
  std::string_view name;
  double Record::*field;
};

// The count is written by hand: a fifteenth entry does not compile until it is raised, while a
// count that is too high leaves a last entry with an empty name and a null member pointer.
inline constexpr std::array<NamedField<CapacitorInputs>, 14> kInputFields = {{
    {"eps_r1", &CapacitorInputs::eps_r1},
    {"eps_ratio", &CapacitorInputs::eps_ratio},
    {"gamma1", &CapacitorInputs::gamma1},
    {"gamma_ratio", &CapacitorInputs::gamma_ratio},
    {"ep1", &CapacitorInputs::ep1},
    {"ep2", &CapacitorInputs::ep2},
    {"a1", &CapacitorInputs::a1},
    {"a2_ratio", &CapacitorInputs::a2_ratio},
    {"a3_ratio", &CapacitorInputs::a3_ratio},
    {"length", &CapacitorInputs::length},
    {"voltage", &CapacitorInputs::voltage},
    {"e2max_given", &CapacitorInputs::e2max_given},
    {"re_ratio", &CapacitorInputs::re_ratio},
    {"fie", &CapacitorInputs::fie},
}};

// Names must stay distinct across all three tables, because FieldByName returns the first match
// and would hide a later one.
inline constexpr std::array<NamedField<CapacitorResults>, 30> kResultFields = {{
    {"is", &CapacitorResults::is},
    {"gs", &CapacitorResults::gs},
    {"q01", &CapacitorResults::q01},
    {"q02", &CapacitorResults::q02},
    {"q03", &CapacitorResults::q03},
    {"sigma01", &CapacitorResults::sigma01},
    {"sigma02", &CapacitorResults::sigma02},
    {"sigma03", &CapacitorResults::sigma03},
    {"tau01", &CapacitorResults::tau01},
    {"tau02", &CapacitorResults::tau02},
    {"tau03", &CapacitorResults::tau03},
    {"emax", &CapacitorResults::emax},
    {"e1_e2", &CapacitorResults::e1_e2},
    {"d1_d2", &CapacitorResults::d1_d2},
    {"w1", &CapacitorResults::w1},
    {"w2", &CapacitorResults::w2},
    {"w", &CapacitorResults::w},
    {"w1_w_percent", &CapacitorResults::w1_w_percent},
    {"w2_w_percent", &CapacitorResults::w2_w_percent},
    {"c1", &CapacitorResults::c1},
    {"c2", &CapacitorResults::c2},
    {"c_total", &CapacitorResults::c_total},
    {"rd", &CapacitorResults::rd},
    {"umax", &CapacitorResults::umax},
    {"ismax", &CapacitorResults::ismax},
    {"gsmax", &CapacitorResults::gsmax},
    {"e2max_star", &CapacitorResults::e2max_star},
    {"q01max", &CapacitorResults::q01max},
    {"sigma01max", &CapacitorResults::sigma01max},
    {"tau01max", &CapacitorResults::tau01max},
}};

inline constexpr std::array<NamedField<WorkingQuantities>, 17> kWorkingFields = {{
    {"gamma2", &WorkingQuantities::gamma2},
    {"a3_a2", &WorkingQuantities::a3_a2},
    {"eps_r2", &WorkingQuantities::eps_r2},
    {"eps0", &WorkingQuantities::eps0},
    {"a2", &WorkingQuantities::a2},
    {"a3", &WorkingQuantities::a3},
    {"e1_at_a1", &WorkingQuantities::e1_at_a1},
    {"e2_at_a2", &WorkingQuantities::e2_at_a2},
    {"u1", &WorkingQuantities::u1},
    {"u2", &WorkingQuantities::u2},
    {"umax1", &WorkingQuantities::umax1},
    {"umax2", &WorkingQuantities::umax2},
    {"a2_re", &WorkingQuantities::a2_re},
    {"a3_re", &WorkingQuantities::a3_re},
    {"re", &WorkingQuantities::re},
    {"is_inner", &WorkingQuantities::is_inner},
    {"is_outer", &WorkingQuantities::is_outer},
}};

// The field called `name` in any of the three records; nullptr for an unknown name.
// The inputs of `key` drawn for `variant` (whichever variant the key itself
// chooses) and the records that `variant`'s model computes from them.
inline ModelRecords DrawAndCompute(uint16_t key, ProblemVariant variant) {
  ModelRecords r;
  RandomSource random;
  // Seeding comes before the draw, so the same key and variant start from the same state.
  random.Seed(key);
  DrawInputs(variant, random, r.in);
  // Needs r.in already drawn.
  ComputeResults(variant, r.in, r.out, &r.w);
  return r;
}

// The pointer leads into `records`, so it is valid only while that object lives, and a write
// through it changes the record. Names are compared whole: "a2" passes over "a2_ratio" among the
// inputs and ends at records.w.a2.
inline double* FieldByName(ModelRecords& records, std::string_view name) {
  for (const auto& f : kInputFields)
    if (f.name == name) return &(records.in.*f.field);
  for (const auto& f : kResultFields)
    if (f.name == name) return &(records.out.*f.field);
  for (const auto& f : kWorkingFields)
    if (f.name == name) return &(records.w.*f.field);
  return nullptr;
}

// A number to six significant digits, the precision of the worked examples.
inline std::string SixDigits(double value) {
  char text[32];
  // One digit before the point and five after it make six: 1234.5678 becomes "1.23457e+03".
  std::snprintf(text, sizeof text, "%.5e", value);
  return text;
}

}  // namespace zorbi::testing
