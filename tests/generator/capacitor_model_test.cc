/*
 * Tests ComputeResults, a model of a two-layer cylindrical capacitor, first against tables of
 * worked values and then against relations that must hold for drawn inputs. Compute starts from
 * inputs set by hand and DrawAndCompute from a key; both return one ModelRecords with the inputs,
 * results and working values of a run. FieldByName links the names in the tables to those fields.
 * Comparing bits shows which value was copied, six digits suit the tables, and relative tolerances
 * cover differences in rounding.
 */
#include "generator/capacitor_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "generator/input_draws.h"
#include "tests/generator/model_records.h"

namespace zorbi {
namespace {

using testing::DrawAndCompute;
using testing::FieldByName;
using testing::ModelRecords;
using testing::SixDigits;

// The geometry and materials of the worked examples.
CapacitorInputs ExampleInputs() {
  // The ratios fix the rest: a2 = 2 * 4 = 8 and a3 = 2 * 10 = 20, both counted from a1, eps_r2 = 4
  // / 2 = 2 and gamma2 = 2e-9 / 0.5 = 4e-9. The With functions add the input that a single variant
  // reads.
  CapacitorInputs in;
  in.eps_r1 = 4;
  in.eps_ratio = 2;
  in.gamma1 = 2e-9;
  in.gamma_ratio = 0.5;
  in.ep1 = 100;
  in.ep2 = 80;
  in.a1 = 2;
  in.a2_ratio = 4;
  in.a3_ratio = 10;
  in.length = 100;
  return in;
}

CapacitorInputs WithVoltage(CapacitorInputs in, double voltage) {
  in.voltage = voltage;
  return in;
}

CapacitorInputs WithInterfaceField(CapacitorInputs in, double e2max_given) {
  in.e2max_given = e2max_given;
  return in;
}

// re_ratio counts in a1, so 3 puts Re at 6, inside the first layer, which ends at 8. fie is the
// potential there against r = a3; with Re = a2 it is therefore u2, 500 in the examples.
CapacitorInputs WithPotentialAt(CapacitorInputs in, double re_ratio, double fie) {
  in.re_ratio = re_ratio;
  in.fie = fie;
  return in;
}

// Runs the model on a copy of the inputs, because a variant that is not given the voltage computes
// it, and the tests read it back from r.in.
ModelRecords Compute(ProblemVariant variant, const CapacitorInputs& inputs) {
  ModelRecords r;
  r.in = inputs;
  ComputeResults(variant, r.in, r.out, &r.w);
  return r;
}

struct Expected {
  std::string_view quantity;
  double value;  // to six significant digits
};

struct Example {
  const char* name;
  ProblemVariant variant;
  CapacitorInputs inputs;
  std::vector<Expected> expected;
};

const Example kExamples[] = {
    {"voltage given",
     ProblemVariant::kVoltage,
     WithVoltage(ExampleInputs(), 500),
     {{"is", 3.40655e-7},
      {"gs", 6.81311e-10},
      {"q01", 6.02411e-9},
      {"q02", -4.51808e-9},
      {"q03", -1.50603e-9},
      {"sigma01", 4.79384e-6},
      {"sigma02", -8.98844e-7},
      {"sigma03", -1.19846e-7},
      {"tau01", 6.02411e-8},
      {"tau02", -4.51808e-8},
      {"tau03", -1.50603e-8},
      {"umax1", 36888.8},
      {"umax2", 236088},
      {"umax", 36888.8},
      {"gsmax", 6.81311e-10},
      {"e1_at_a1", 135543},
      {"e2_at_a2", 16942.8},
      {"emax", 135543},
      {"e1_e2", 2},
      {"d1_d2", 4},
      {"w1", 1.13194e-6},
      {"w2", 9.35216e-8},
      {"w", 1.22546e-6},
      {"w1_w_percent", 92.3685},
      {"u2", 124.196},
      {"c2", 12.1262},
      {"c_total", 9.80371},
      {"rd", 1.02002e11},
      {"ismax", 2.51327e-5}}},
    {"interface field given",
     ProblemVariant::kInterfaceField,
     WithInterfaceField(ExampleInputs(), 1),
     {{"is", 2.01062e-8},
      {"gs", 6.81311e-10},
      {"q01", 3.55556e-10},
      {"q02", -2.66667e-10},
      {"q03", -8.88889e-11},
      {"sigma01", 2.82942e-7},
      {"sigma02", -5.30516e-8},
      {"sigma03", -7.07355e-9},
      {"tau01", 3.55556e-9},
      {"tau02", -2.66667e-9},
      {"tau03", -8.88889e-10},
      {"e1_at_a1", 8000.00},
      {"umax1", 36888.8},
      {"umax", 36888.8},
      {"e2max_star", 1250.00},
      {"voltage", 29.5110},
      {"e1_e2", 2},
      {"d1_d2", 4},
      {"w1", 3.94324e-9},
      {"w2", 3.25792e-10},
      {"w", 4.26903e-9},
      {"w2_w_percent", 7.63153},
      {"u1", 22.1807},
      {"c1", 16.0299},
      {"c_total", 9.80371},
      {"rd", 1.02002e11},
      {"e2_at_a2", 1000.00},
      {"umax2", 236088},
      {"ismax", 2.51327e-5}}},
    {"potential given, Re in layer 1",
     ProblemVariant::kPotentialAtRe,
     WithPotentialAt(ExampleInputs(), 3, 500),
     {{"is_inner", 8.42445e-7},
      {"is", 8.42445e-7},
      {"gs", 6.81311e-10},
      {"q01", 1.48977e-8},
      {"q02", -1.11733e-8},
      {"q03", -3.72442e-9},
      {"sigma01", 1.18552e-5},
      {"sigma02", -2.22285e-6},
      {"sigma03", -2.96380e-7},
      {"tau01", 1.48977e-7},
      {"tau02", -1.11733e-7},
      {"tau03", -3.72442e-8},
      {"e1_at_a1", 335198},
      {"umax1", 36888.8},
      {"umax", 36888.8},
      {"q01max", 4.44444e-7},
      {"tau01max", 4.44444e-6},
      {"is_outer", 1.04374e-6},
      {"voltage", 1236.51},
      {"e1_e2", 2},
      {"d1_d2", 4},
      {"w1", 6.92271e-6},
      {"w2", 5.71958e-7},
      {"w", 7.49467e-6},
      {"w1_w_percent", 92.3685},
      {"u2", 307.139},
      {"c2", 12.1262},
      {"c_total", 9.80371},
      {"rd", 1.02002e11},
      {"e2_at_a2", 41899.8},
      {"umax2", 236088},
      {"ismax", 2.51327e-5},
      {"sigma01max", 3.53678e-4}}},
    {"potential given, Re in layer 2",
     ProblemVariant::kPotentialAtRe,
     WithPotentialAt(ExampleInputs(), 6, 500),
     {{"is_inner", 1.19270e-5},
      {"is_outer", 2.46001e-6},
      {"is", 2.46001e-6},
      {"voltage", 3610.70},
      {"q01", 4.35026e-8},
      {"w", 6.39063e-5},
      {"u2", 896.872},
      {"umax", 36888.8},
      {"ismax", 2.51327e-5},
      {"q01max", 4.44444e-7},
      {"sigma01max", 3.53678e-4},
      {"tau01max", 4.44444e-6}}},
    {"potential given, Re = a2",
     ProblemVariant::kPotentialAtRe,
     WithPotentialAt(ExampleInputs(), 4, 500),
     {{"is_inner", 1.37144e-6}, {"is_outer", 1.37144e-6}, {"is", 1.37144e-6}, {"u2", 500}}},
    // The larger field is at r = a1, so umax is umax1 although umax2 is smaller.
    {"umax from the layer with the larger field",
     ProblemVariant::kVoltage,
     [] {
       // The fields stand as gamma2 a2 to gamma1 a1, here 5e-9 to 4e-9, so e1_at_a1 is 1.25 times
       // e2_at_a2. The limits stand as 150 / 60 divided by 1.25, so umax1 is twice umax2. Taking
       // the smaller limit would give 55333.2 and fail.
       CapacitorInputs in = WithVoltage(ExampleInputs(), 500);
       in.gamma_ratio = 2;
       in.ep1 = 150;
       in.ep2 = 60;
       in.a2_ratio = 2.5;
       return in;
     }(),
     {{"e1_at_a1", 67771.3},
      {"e2_at_a2", 54217.0},
      {"umax1", 110666},
      {"umax2", 55333.2},
      {"umax", 110666},
      {"ismax", 3.76991e-5}}},
};

TEST(CapacitorModel, ReproducesTheWorkedExamples) {
  for (const Example& example : kExamples) {
    ModelRecords r = Compute(example.variant, example.inputs);
    for (const Expected& e : example.expected) {
      const double* field = FieldByName(r, e.quantity);
      ASSERT_NE(field, nullptr) << e.quantity;
      EXPECT_EQ(SixDigits(*field), SixDigits(e.value)) << example.name << ": " << e.quantity;
    }
  }
}

TEST(CapacitorModel, VariantThreeTakesTheCurrentOfTheLayerThatHoldsRe) {
  struct Case {
    double re_ratio;
    bool outer;
  };
  // At 4 Re lies on the boundary and counts as layer 1. Both currents are 1.37144e-6 there in the
  // worked example, so six digits could not tell which one was taken.
  const Case kCases[] = {{3, false}, {4, false}, {6, true}};  // a2_ratio is 4
  for (const Case& c : kCases) {
    ModelRecords r =
        Compute(ProblemVariant::kPotentialAtRe, WithPotentialAt(ExampleInputs(), c.re_ratio, 500));
    EXPECT_EQ(std::bit_cast<uint64_t>(r.out.is),
              std::bit_cast<uint64_t>(c.outer ? r.w.is_outer : r.w.is_inner))
        << "re_ratio " << c.re_ratio;
  }
}

// The three variants for every key, with their own draws.
template <typename Check>
void ForEveryKeyAndVariant(Check check) {
  for (uint32_t key = 0; key <= 32767; ++key) {
    for (ProblemVariant variant : {ProblemVariant::kVoltage, ProblemVariant::kInterfaceField,
                                   ProblemVariant::kPotentialAtRe}) {
      // A failed ASSERT in check returns from that one call, and the loops go on with the next
      // variant or key.
      check(static_cast<uint16_t>(key), variant, DrawAndCompute(static_cast<uint16_t>(key), variant));
    }
  }
}

TEST(CapacitorModel, CopiesAreBitIdenticalAndFollowOneComparison) {
  ForEveryKeyAndVariant([](uint16_t key, ProblemVariant variant, const ModelRecords& r) {
    // The strict comparison gives equal fields to layer 1. One flag has to explain both umax and
    // emax, so the model may not choose the layer differently for the two.
    bool layer2 = r.w.e1_at_a1 < r.w.e2_at_a2;
    ASSERT_EQ(std::bit_cast<uint64_t>(r.out.umax),
              std::bit_cast<uint64_t>(layer2 ? r.w.umax2 : r.w.umax1))
        << "key " << key;
    // The other variants leave emax and gsmax at zero, so the checks below hold for this one
    // alone.
    if (variant != ProblemVariant::kVoltage) return;
    ASSERT_EQ(std::bit_cast<uint64_t>(r.out.gsmax), std::bit_cast<uint64_t>(r.out.gs))
        << "key " << key;
    ASSERT_EQ(std::bit_cast<uint64_t>(r.out.emax),
              std::bit_cast<uint64_t>(layer2 ? r.w.e2_at_a2 : r.w.e1_at_a1))
        << "key " << key;
  });
}

TEST(CapacitorModel, ChargesSumToZeroUpToRounding) {
  ForEveryKeyAndVariant([](uint16_t key, ProblemVariant variant, const ModelRecords& r) {
    double sum = r.out.q01 + r.out.q02 + r.out.q03;
    // The exact sum is zero, as in 6.02411e-9 - 4.51808e-9 - 1.50603e-9, but the charges are
    // rounded separately. The slack is about 45 times the relative spacing of doubles at 1, enough
    // for a few roundings; a NaN fails.
    ASSERT_LE(std::fabs(sum), 1e-14 * std::fabs(r.out.q01))
        << "key " << key << ", variant " << static_cast<int>(variant);
  });
}

// gamma_ratio = a2_ratio makes gamma1 a1 and gamma2 a2 the same number, so the
// fields at r = a1 and r = a2 are equal to the bit; umax1 (here the smaller
// limit) must be taken.
TEST(CapacitorModel, EqualFieldsTakeTheLimitOfLayerOne) {
  CapacitorInputs in = ExampleInputs();
  in.gamma_ratio = 4;
  const CapacitorInputs kCases[] = {
      WithVoltage(in, 500),
      WithInterfaceField(in, 1),
      WithPotentialAt(in, 3, 500),
  };
  const ProblemVariant kVariants[] = {ProblemVariant::kVoltage, ProblemVariant::kInterfaceField,
                                      ProblemVariant::kPotentialAtRe};
  for (int i = 0; i < 3; ++i) {
    ModelRecords r = Compute(kVariants[i], kCases[i]);
    // Checks the premise first: if rounding parted the two fields, the choice below would prove
    // nothing about ties.
    ASSERT_EQ(r.w.e1_at_a1, r.w.e2_at_a2) << "variant " << i + 1;
    // With equal fields the limits stand as ep1 to ep2, 100 to 80, so they differ and the next
    // check shows which one was taken.
    ASSERT_NE(r.w.umax1, r.w.umax2) << "variant " << i + 1;
    EXPECT_EQ(r.out.umax, r.w.umax1) << "variant " << i + 1;
    if (i == 0) {
      EXPECT_EQ(r.out.emax, r.w.e1_at_a1);
    }
  }
}

// With the same geometry and materials, the quantities that do not depend on
// the operating point agree across the variants.
TEST(CapacitorModel, GeometryOnlyResultsAgreeAcrossVariants) {
  for (uint16_t key : {0, 80, 146, 263, 12345, 32767}) {
    ModelRecords v1 = DrawAndCompute(key, ProblemVariant::kVoltage);
    CapacitorInputs shared = v1.in;
    // The drawn voltage is cleared so that it cannot pass for one the other variants computed.
    shared.voltage = 0;
    ModelRecords v2 = Compute(ProblemVariant::kInterfaceField, WithInterfaceField(shared, 0.8));
    ModelRecords v3 = Compute(ProblemVariant::kPotentialAtRe, WithPotentialAt(shared, 7.5, 300));
    auto near = [key](double a, double b, const char* what) {
      EXPECT_NEAR(a, b, 1e-13 * std::fabs(b)) << "key " << key << ": " << what;
    };
    for (const ModelRecords* r : {&v2, &v3}) {
      // These four are compared without slack, so the operating point must not disturb even their
      // last bit. In gs, c_total and rd it cancels but may leave a rounding: 3.40655e-7 / 500 and
      // 2.01062e-8 / 29.5110 both give about 6.8131e-10.
      EXPECT_EQ(r->out.e1_e2, v1.out.e1_e2);
      EXPECT_EQ(r->out.d1_d2, v1.out.d1_d2);
      EXPECT_EQ(r->w.umax1, v1.w.umax1);
      EXPECT_EQ(r->w.umax2, v1.w.umax2);
      near(r->out.gs, v1.out.gs, "gs");
      near(r->out.c_total, v1.out.c_total, "c_total");
      near(r->out.rd, v1.out.rd, "rd");
    }
    // The interface variant leaves c2 and w1_w_percent at zero and reports w2_w_percent, so it is
    // compared through the complement: 92.3685 and 7.63153 add up to 100 within rounding.
    near(v3.out.c2, v1.out.c2, "c2");
    near(v3.out.w1_w_percent, v1.out.w1_w_percent, "w1_w_percent");
    near(v2.out.w2_w_percent, 100 - v1.out.w1_w_percent, "w2_w_percent");
  }
}

// Doubling the given field doubles every product it enters exactly.
TEST(CapacitorModel, DoublingTheInterfaceFieldDoublesTheCurrent) {
  for (uint16_t key : {146, 1000, 20000}) {
    ModelRecords once = DrawAndCompute(key, ProblemVariant::kInterfaceField);
    // once.in already holds the voltage computed for the first field, and the model has to replace
    // it: in the worked example a field of 1 gives 29.5110, so a field of 2 must give 59.0220.
    ModelRecords twice = Compute(ProblemVariant::kInterfaceField,
                                 WithInterfaceField(once.in, 2 * once.in.e2max_given));
    // Doubling a binary number changes its exponent and not its digits, so the later products
    // round the same way and equality can be exact.
    EXPECT_EQ(twice.out.is, 2 * once.out.is) << "key " << key;
    EXPECT_EQ(twice.in.voltage, 2 * once.in.voltage) << "key " << key;
    EXPECT_EQ(twice.out.q01, 2 * once.out.q01) << "key " << key;
    // The energy grows with the square of the field, hence the factor 4; the conductance and the
    // limits below do not move with it.
    EXPECT_EQ(twice.out.w, 4 * once.out.w) << "key " << key;
    EXPECT_EQ(twice.out.gs, once.out.gs) << "key " << key;
    EXPECT_EQ(twice.out.umax, once.out.umax) << "key " << key;
    EXPECT_EQ(twice.out.ismax, once.out.ismax) << "key " << key;
    EXPECT_EQ(twice.out.e2max_star, once.out.e2max_star) << "key " << key;
  }
}

TEST(CapacitorModel, FieldsOfOtherVariantsStayZero) {
  struct Case {
    ProblemVariant variant;
    std::vector<std::string_view> unset;
  };
  const Case kCases[] = {
      {ProblemVariant::kVoltage,
       {"w2_w_percent", "c1", "e2max_star", "q01max", "sigma01max", "tau01max", "u1", "a2_re",
        "a3_re", "re", "is_inner", "is_outer"}},
      {ProblemVariant::kInterfaceField,
       {"emax", "w1_w_percent", "c2", "gsmax", "q01max", "sigma01max", "tau01max", "u2", "a2_re",
        "a3_re", "re", "is_inner", "is_outer"}},
      {ProblemVariant::kPotentialAtRe, {"emax", "w2_w_percent", "c1", "gsmax", "e2max_star", "u1"}},
  };
  for (const Case& c : kCases) {
    ModelRecords r = DrawAndCompute(263, c.variant);
    for (std::string_view name : c.unset) {
      EXPECT_EQ(*FieldByName(r, name), 0.0)
          << "variant " << static_cast<int>(c.variant) << ": " << name;
    }
  }
}

}  // namespace
}  // namespace zorbi
