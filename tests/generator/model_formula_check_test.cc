// The draws and the model for every key and every variant, recomputed from
// the formulas held as text: each evaluated by a small evaluator in extended
// precision, operations in the order of the text, and stored as a double,
// then compared with the model to the bit. Every key's values end up on a
// sheet, so each must be right, not only those of the worked examples; an
// operand order, a constant's form or an extended value kept between
// formulas that differs shows up for some keys. The texts are a second
// writing of the formulas, kept apart from the model's code on purpose: a
// change to either that alters a printed result for some key makes the two
// disagree.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "generator/capacitor_model.h"
#include "generator/input_draws.h"
#include "tests/generator/formula_evaluator.h"
#include "tests/generator/model_records.h"

namespace zorbi {
namespace {

using testing::DrawAndCompute;
using testing::Formula;
using testing::kInputFields;
using testing::kResultFields;
using testing::kWorkingFields;
using testing::ModelRecords;

// ---- The draws of each variant in order: field, lower and upper bound as decimals. ----

struct DrawRow {
  std::string_view field;
  const char* lo;
  const char* hi;  // nullptr: the field is set to lo without a step
};

const std::vector<DrawRow> kVoltageDraws = {
    {"voltage", "100", "1000"}, {"eps_r1", "2", "10"},      {"eps_ratio", "0.2", "5"},
    {"gamma1", "1e-9", "6e-9"}, {"gamma_ratio", "0.16", "6"}, {"ep1", "30", "150"},
    {"ep2", "50", "120"},       {"a1", "1", "5"},           {"a2_ratio", "2.5", "6"},
    {"a3_ratio", "10", nullptr}, {"length", "20", "250"},
};

const std::vector<DrawRow> kInterfaceFieldDraws = {
    {"e2max_given", "0.5", "1.5"}, {"eps_r1", "1.5", "10"},   {"eps_ratio", "0.2", "5"},
    {"gamma1", "1e-9", "8e-9"},    {"gamma_ratio", "0.12", "8"}, {"ep1", "30", "150"},
    {"ep2", "50", "120"},          {"a1", "1", "5"},          {"a2_ratio", "2.5", "7"},
    {"a3_ratio", "10", nullptr},   {"length", "20", "250"},
};

const std::vector<DrawRow> kPotentialDraws = {
    {"fie", "100", "1000"},       {"eps_r1", "1.5", "10"},      {"eps_ratio", "0.2", "5"},
    {"gamma1", "1e-9", "8e-9"},   {"gamma_ratio", "0.12", "8"}, {"ep1", "30", "150"},
    {"ep2", "40", "110"},         {"a1", "1", "5"},             {"a2_ratio", "2.5", "7"},
    {"a3_ratio", "10", nullptr},  {"length", "20", "250"},      {"re_ratio", "1", "10"},
};

// ---- The formulas, operands in their order. ----

const std::map<std::string, std::string> kUnnamedValues = {
    {"S", "ln(a2_ratio) / gamma1 + ln(a3_a2) / gamma2"},
    {"x1", "is / length / (2pi * gamma1)"},
    {"x2", "is / length / (2pi * gamma2)"},
};

const std::map<std::string_view, std::string_view> kSharedFormulas = {
    {"gamma2", "gamma1 / gamma_ratio"},
    {"a3_a2", "10 / a2_ratio"},
    {"a2", "a1 * a2_ratio"},
    {"eps_r2", "eps_r1 / eps_ratio"},
    {"eps0", "eps0_constant"},
    {"q01", "is * eps_r1 * eps0 / gamma1"},
    {"q02", "is * eps0 * (eps_r2 / gamma2 - eps_r1 / gamma1)"},
    {"q03", "(-is) * eps_r2 * eps0 / gamma2"},
    {"sigma01", "q01 / (2pi * a1 * length) * 1000000"},
    {"sigma02", "q02 / (2pi * a2 * length) * 1000000"},
    {"sigma03", "q03 / (2pi * a3 * length) * 1000000"},
    {"tau01", "q01 / length * 1000"},
    {"tau02", "q02 / length * 1000"},
    {"tau03", "q03 / length * 1000"},
    {"e1_e2", "1 / gamma_ratio"},
    {"d1_d2", "eps_ratio / gamma_ratio"},
    {"w1", "pi * length * eps_r1 * eps0 * (x1 * x1) * ln(a2_ratio) * 1000"},
    {"w2", "pi * length * eps_r2 * eps0 * (x2 * x2) * ln(a3_a2) * 1000"},
    {"w", "w1 + w2"},
    {"c_total", "2 * w / (voltage * voltage) * 1000000000000"},
    {"rd", "1 / c_total * 1000000000000"},
    {"e1_at_a1", "voltage / (gamma1 * a1 * S) * 1000"},
    {"e2_at_a2", "voltage / (gamma2 * a2 * S) * 1000"},
    {"umax1", "ep1 * a1 * (ln(a2_ratio) + ln(a3_a2) * gamma_ratio) * 100"},
    {"umax2", "ep2 * a2 * (ln(a2_ratio) / gamma_ratio + ln(a3_a2)) * 100"},
    {"umax", "e1_at_a1 < e2_at_a2 ? umax2 : umax1"},
    {"ismax", "umax / voltage * is"},
    {"gs", "length * 2 * pi / S * 0.001"},  // variants 2 and 3
    {"voltage", "is / gs"},
    {"u2", "is / length * ln(a3_a2) / (2pi * gamma2) * 1000"},
    {"c2", "2 * w2 / (u2 * u2) * 1000000000000"},
    {"w1_w_percent", "w1 / w * 100"},
};

struct Step {
  std::string_view quantity;
  std::string_view formula = {};  // empty: the shared formula
};

const std::vector<Step> kVariant1 = {
    {"gamma2"}, {"a3_a2"}, {"is", "voltage * 2 * pi * length / S * 0.001"}, {"gs", "is / voltage"},
    {"eps_r2"}, {"eps0"}, {"q01"}, {"q02"}, {"q03"}, {"a2"}, {"a3", "10 * a1"},
    {"sigma01"}, {"sigma02"}, {"sigma03"}, {"tau01"}, {"tau02"}, {"tau03"},
    {"e1_at_a1"}, {"e2_at_a2"}, {"emax", "e1_at_a1 < e2_at_a2 ? e2_at_a2 : e1_at_a1"},
    {"e1_e2"}, {"d1_d2"}, {"w1"}, {"w2"}, {"w"}, {"w1_w_percent"}, {"u2"}, {"c2"},
    {"c_total"}, {"rd"}, {"umax1"}, {"umax2"}, {"umax"}, {"ismax"}, {"gsmax", "gs"},
};

const std::vector<Step> kVariant2 = {
    {"gamma2"}, {"a3_a2"}, {"a2"},
    {"is", "e2max_given * 2 * pi * a2 * gamma2 * length * 0.001"}, {"gs"},
    {"eps_r2"}, {"eps0"}, {"q01"}, {"q02"}, {"q03"}, {"a3", "a1 * a3_ratio"}, {"a2"},
    {"sigma01"}, {"sigma02"}, {"sigma03"}, {"tau01"}, {"tau02"}, {"tau03"}, {"voltage"},
    {"e1_e2"}, {"d1_d2"}, {"w1"}, {"w2"}, {"w"}, {"w2_w_percent", "w2 / w * 100"},
    {"u1", "is / length * ln(a2_ratio) / (2pi * gamma1) * 1000"},
    {"c1", "2 * w1 / (u1 * u1) * 1000000000000"}, {"c_total"}, {"rd"},
    {"e1_at_a1"}, {"e2_at_a2"}, {"umax1"}, {"umax2"}, {"umax"}, {"ismax"},
    {"e2max_star", "ismax / length / (2pi * gamma2 * a2) * 1000"},
};

const std::vector<Step> kVariant3 = {
    {"gamma2"}, {"a3_a2"}, {"a2"}, {"a3", "a1 * a3_ratio"}, {"a2_re", "a2_ratio / re_ratio"},
    {"a3_re", "a3_ratio / re_ratio"}, {"re", "re_ratio * a1"},
    {"is_inner", "fie * 2 * pi * length / (ln(a2_re) / gamma1 + ln(a3_a2) / gamma2) * 0.001"},
    {"is_outer", "fie * 2 * pi * gamma2 * length / ln(a3_re) * 0.001"},
    {"is", "re > a2 ? is_outer : is_inner"}, {"gs"}, {"eps_r2"}, {"eps0"},
    {"q01"}, {"q02"}, {"q03"}, {"sigma01"}, {"sigma02"}, {"sigma03"},
    {"tau01"}, {"tau02"}, {"tau03"}, {"voltage"}, {"e1_e2"}, {"d1_d2"}, {"w1"}, {"w2"}, {"w"},
    {"w1_w_percent"}, {"u2"}, {"c2"}, {"c_total"}, {"rd"}, {"e1_at_a1"}, {"e2_at_a2"},
    {"umax1"}, {"umax2"}, {"umax"}, {"ismax"},
    {"q01max", "ismax * eps0 * (eps_r1 / gamma1)"},
    {"sigma01max", "q01max / (2pi * a1 * length) * 1000000"},
    {"tau01max", "q01max / length * 1000"},
};

// ---- The reference computation. ----

// Every field of the three records, in the order of the name tables.
std::vector<std::string> AllNames() {
  std::vector<std::string> names;
  for (const auto& f : kInputFields) names.emplace_back(f.name);
  for (const auto& f : kResultFields) names.emplace_back(f.name);
  for (const auto& f : kWorkingFields) names.emplace_back(f.name);
  return names;
}

std::vector<double> AllValues(const ModelRecords& r) {
  std::vector<double> values;
  for (const auto& f : kInputFields) values.push_back(r.in.*f.field);
  for (const auto& f : kResultFields) values.push_back(r.out.*f.field);
  for (const auto& f : kWorkingFields) values.push_back(r.w.*f.field);
  return values;
}

int SlotOf(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  throw std::invalid_argument("unknown field " + std::string(name));
}

struct CompiledDraw {
  int slot;
  double lo;
  double hi;
  bool fixed;
};

struct CompiledStep {
  int slot;
  Formula formula;
};

struct Reference {
  std::vector<CompiledDraw> draws;
  std::vector<CompiledStep> steps;
};

Reference Compile(const std::vector<DrawRow>& draws, const std::vector<Step>& steps,
                  const std::vector<std::string>& names) {
  Reference reference;
  for (const DrawRow& d : draws) {
    reference.draws.push_back({SlotOf(names, d.field), std::strtod(d.lo, nullptr),
                               d.hi ? std::strtod(d.hi, nullptr) : 0.0, d.hi == nullptr});
  }
  for (const Step& s : steps) {
    std::string_view text = s.formula.empty() ? kSharedFormulas.at(s.quantity) : s.formula;
    reference.steps.push_back({SlotOf(names, s.quantity), Formula(text, names, kUnnamedValues)});
  }
  return reference;
}

// Every field starts at 0; the draws fill the inputs, then each step stores
// its formula's extended value rounded to a double.
std::vector<double> RunReference(const Reference& reference, uint16_t key, std::size_t size) {
  std::vector<double> values(size, 0.0);
  RandomSource random;
  random.Seed(key);
  for (const CompiledDraw& d : reference.draws) {
    double& field = values[static_cast<std::size_t>(d.slot)];
    if (d.fixed) {
      field = d.lo;
      continue;
    }
    double ln_lo = 0;
    double ln_hi = 0;
    Store(ln_lo, Ln(Ext(d.lo)));
    Store(ln_hi, Ln(Ext(d.hi)));
    const Extended u = Ext(random.NextReal());
    Store(field, Exp(Ext(ln_lo) + (Ext(ln_hi) - Ext(ln_lo)) * u));
  }
  for (const CompiledStep& s : reference.steps) {
    Store(values[static_cast<std::size_t>(s.slot)], s.formula.Evaluate(values));
  }
  return values;
}

TEST(ModelFormulaCheck, EveryKeyMatchesTheFormulaTextsToTheBit) {
  const std::vector<std::string> names = AllNames();
  struct Case {
    ProblemVariant variant;
    Reference reference;
  };
  const Case kCases[] = {
      {ProblemVariant::kVoltage, Compile(kVoltageDraws, kVariant1, names)},
      {ProblemVariant::kInterfaceField, Compile(kInterfaceFieldDraws, kVariant2, names)},
      {ProblemVariant::kPotentialAtRe, Compile(kPotentialDraws, kVariant3, names)},
  };
  int failures = 0;
  for (uint32_t key = 0; key <= 32767 && failures < 20; ++key) {
    for (const Case& c : kCases) {
      const uint16_t k = static_cast<uint16_t>(key);
      std::vector<double> expected = RunReference(c.reference, k, names.size());
      std::vector<double> actual = AllValues(DrawAndCompute(k, c.variant));
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::bit_cast<uint64_t>(actual[i]) == std::bit_cast<uint64_t>(expected[i])) continue;
        ++failures;
        ADD_FAILURE() << "key " << key << ", variant " << static_cast<int>(c.variant) << ", "
                      << names[i] << ": model " << actual[i] << ", formula " << expected[i];
      }
    }
  }
}

// The evaluator itself: order of evaluation and the form of the constants.
TEST(FormulaEvaluator, EvaluatesInTheWrittenOrderInExtendedPrecision) {
  const std::vector<std::string> names = {"a", "b", "c"};
  const std::vector<double> values = {1e308, 10, 3};
  // Read at run time, so that the expected values below are computed by the
  // same run-time arithmetic as the formulas, not folded by the compiler.
  volatile double opaque[] = {1e308, 10, 3};
  const Extended a = Ext(opaque[0]);
  const Extended b = Ext(opaque[1]);
  const Extended c3 = Ext(opaque[2]);
  struct Case {
    const char* text;
    Extended expected;
  };
  const Case kCases[] = {
      {"a * b / b", a},            // extended: no overflow in between
      {"b / c * c", b / c3 * c3},  // left to right
      {"b - c - c", 4},            // left to right
      {"b - (c - c)", 10},         // group first
      {"c + b * c", 33},           // product before sum
      {"-c * b", -30},
      {"0.001", ExtendedFromBits(0x83126E978D4FDF3B, -10)},  // the extended thousandth, not the double one
      {"1000000000000", 1000000000000},
      {"2pi / 2 - pi", 0},
      {"ln(b)", Ln(b)},
      {"c < b ? 1 : 2", 1},
      {"c > b ? 1 : 2", 2},
  };
  for (const Case& c : kCases) {
    EXPECT_TRUE(Formula(c.text, names, {}).Evaluate(values) == c.expected) << c.text;
  }
  EXPECT_THROW(Formula("a * d", names, {}), std::invalid_argument);
  EXPECT_THROW(Formula("(a", names, {}), std::invalid_argument);
}

}  // namespace
}  // namespace zorbi
