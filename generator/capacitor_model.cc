/*
 * Computes a whole assignment from its inputs by running one fixed sequence of steps per variant,
 * chosen in ComputeResults. The steps pass values on through fields of the inputs, the results and
 * the working quantities, so a step must come after those whose fields it reads. Formulas are
 * evaluated in Extended, but Store rounds each outcome to double and later steps read that rounded
 * value back. Joining, splitting or regrouping steps can therefore change the last bits of a
 * result.
 */
#include "generator/capacitor_model.h"

#include "generator/extended.h"
#include "generator/model_constants.h"
#include "generator/model_formulas.h"

// Each variant is its list of steps in their order, one statement per stored
// quantity, with the step number behind it. A call into `shared` is the
// formula that several variants have in common (model_formulas.cc).

namespace zorbi {

void compute_variant1(CapacitorInputs& in, CapacitorResults& out, WorkingQuantities* working) {
  WorkingQuantities w;
  // The shared steps work through m on these same three records, so what they write is visible to
  // the statements spelled out here.
  ModelRun m{in, out, w};
  shared::gamma2(m);                                                                          // 1
  shared::a3_a2(m);                                                                           // 2
  // Ohm's law for two cylindrical layers in series. The length is in mm while conductivities are
  // per metre, hence kMilli.
  Store(out.is, Ext(in.voltage) * 2 * kPi * Ext(in.length) / shared::layer_sum(m) * kMilli);  // 3
  Store(out.gs, Ext(out.is) / Ext(in.voltage));                                               // 4
  shared::eps_r2(m);                                                                          // 5
  shared::eps0(m);                                                                            // 6
  shared::q01(m);                                                                             // 7
  shared::q02(m);
  shared::q03(m);
  shared::a2(m);                 // 8
  Store(w.a3, 10 * Ext(in.a1));  // 9
  shared::sigma01(m);            // 10
  shared::sigma02(m);
  shared::sigma03(m);
  shared::tau01(m);  // 11
  shared::tau02(m);
  shared::tau03(m);
  shared::e1_at_a1(m);  // 12
  shared::e2_at_a2(m);
  // Compares the stored doubles, not Extended values; the larger is copied without another
  // rounding.
  out.emax = w.e1_at_a1 < w.e2_at_a2 ? w.e2_at_a2 : w.e1_at_a1;  // 13
  shared::e1_e2(m);                                              // 14
  shared::d1_d2(m);
  shared::w1(m);  // 15
  shared::w2(m);
  shared::w(m);             // 16
  shared::w1_w_percent(m);  // 17
  shared::u2(m);            // 18
  shared::c2(m);            // 19
  shared::c_total(m);       // 20
  shared::rd(m);            // 21
  shared::umax1(m);         // 22
  shared::umax2(m);
  shared::umax(m);     // 23, from the same comparison as emax
  shared::ismax(m);    // 24
  out.gsmax = out.gs;  // 25, the conductance does not change with the voltage
  if (working != nullptr) *working = w;
}

// Works back from the field to the current and only then to the voltage, so the conductance in
// step 5 comes from the geometry instead of is / voltage.
void compute_variant2(CapacitorInputs& in, CapacitorResults& out, WorkingQuantities* working) {
  WorkingQuantities w;
  ModelRun m{in, out, w};
  shared::gamma2(m);  // 1
  shared::a3_a2(m);   // 2
  shared::a2(m);      // 3
  // Current density gamma2 * E2 times the cylinder surface at a2. Two lengths in mm give 10^-6 and
  // the field in kV/m gives 10^3, which leaves a single kMilli.
  Store(out.is,
        Ext(in.e2max_given) * 2 * kPi * Ext(w.a2) * Ext(w.gamma2) * Ext(in.length) * kMilli);  // 4
  shared::gs_from_geometry(m);                                                                 // 5
  shared::eps_r2(m);                                                                           // 6
  shared::eps0(m);                                                                             // 7
  shared::q01(m);                                                                              // 8
  shared::q02(m);
  shared::q03(m);
  Store(w.a3, Ext(in.a1) * Ext(in.a3_ratio));  // 9
  shared::a2(m);                               // 10, a second time; the value does not change
  shared::sigma01(m);                          // 11
  shared::sigma02(m);
  shared::sigma03(m);
  shared::tau01(m);  // 12
  shared::tau02(m);
  shared::tau03(m);
  shared::voltage(m);  // 13
  shared::e1_e2(m);    // 14
  shared::d1_d2(m);
  shared::w1(m);  // 15
  shared::w2(m);
  shared::w(m);                                             // 16
  Store(out.w2_w_percent, Ext(out.w2) / Ext(out.w) * 100);  // 17
  // Voltage across layer 1 alone; the factor 1000 turns the current per mm of length into current
  // per metre.
  Store(w.u1, Ext(out.is) / Ext(in.length) * Ln(Ext(in.a2_ratio)) / (kTwoPi * Ext(in.gamma1)) *
                  1000);                                             // 18
  // Solves W = C * U^2 / 2 for C, then converts F to pF: 5e-6 J at 1000 V gives 1e-11 F, stored as
  // 10.
  Store(out.c1, 2 * Ext(out.w1) / (Ext(w.u1) * Ext(w.u1)) * 1000000000000);  // 19
  shared::c_total(m);                                                // 20
  shared::rd(m);                                                     // 21
  shared::e1_at_a1(m);                                               // 22
  shared::e2_at_a2(m);
  shared::umax1(m);  // 23
  shared::umax2(m);
  shared::umax(m);   // 24
  shared::ismax(m);  // 25
  // Step 4 solved for the field, with ismax as the current. Dividing by two lengths in mm gives
  // 10^6, and V/m to kV/m takes back 10^3, hence 1000.
  Store(out.e2max_star,
        Ext(out.ismax) / Ext(in.length) / (kTwoPi * Ext(w.gamma2) * Ext(w.a2)) * 1000);  // 26
  if (working != nullptr) *working = w;
}

void compute_variant3(CapacitorInputs& in, CapacitorResults& out, WorkingQuantities* working) {
  WorkingQuantities w;
  ModelRun m{in, out, w};
  shared::gamma2(m);                                    // 1
  shared::a3_a2(m);                                     // 2
  shared::a2(m);                                        // 3
  Store(w.a3, Ext(in.a1) * Ext(in.a3_ratio));           // 4
  // Ratios a2 / Re and a3 / Re, with a1 cancelled. For a2_ratio 3, a3_ratio 10 and re_ratio 2 they
  // are 1.5 and 5.
  Store(w.a2_re, Ext(in.a2_ratio) / Ext(in.re_ratio));  // 5
  Store(w.a3_re, Ext(in.a3_ratio) / Ext(in.re_ratio));  // 6
  Store(w.re, Ext(in.re_ratio) * Ext(in.a1));           // 7
  // Re in layer 1: fie is the voltage across layer 1 outside Re plus that across layer 2.
  Store(w.is_inner, Ext(in.fie) * 2 * kPi * Ext(in.length) /
                        (Ln(Ext(w.a2_re)) / Ext(in.gamma1) + Ln(Ext(w.a3_a2)) / Ext(w.gamma2)) *
                        kMilli);  // 8
  // Re in layer 2: fie is the voltage across layer 2 outside Re.
  Store(w.is_outer,
        Ext(in.fie) * 2 * kPi * Ext(w.gamma2) * Ext(in.length) / Ln(Ext(w.a3_re)) * kMilli);  // 9
  // Both currents are computed first, but only the one for the layer that holds Re is valid:
  // beyond a2 the logarithm of a2 / Re in step 8 turns negative. With a1 = 10 mm and the ratios 3
  // and 2, Re = 20 lies inside a2 = 30, so is_inner is taken. At Re = a2 that logarithm is 0 and
  // both formulas describe the same current.
  out.is = w.re > w.a2 ? w.is_outer : w.is_inner;                                             // 10
  shared::gs_from_geometry(m);                                                                // 11
  shared::eps_r2(m);                                                                          // 12
  shared::eps0(m);
  shared::q01(m);  // 13
  shared::q02(m);
  shared::q03(m);
  shared::sigma01(m);  // 14
  shared::sigma02(m);
  shared::sigma03(m);
  shared::tau01(m);  // 15
  shared::tau02(m);
  shared::tau03(m);
  shared::voltage(m);  // 16
  shared::e1_e2(m);    // 17
  shared::d1_d2(m);
  shared::w1(m);  // 18
  shared::w2(m);
  shared::w(m);             // 19
  shared::w1_w_percent(m);  // 20
  shared::u2(m);            // 21
  shared::c2(m);            // 22
  shared::c_total(m);       // 23
  shared::rd(m);            // 24
  shared::e1_at_a1(m);      // 25
  shared::e2_at_a2(m);
  shared::umax1(m);  // 26
  shared::umax2(m);
  shared::umax(m);   // 27
  shared::ismax(m);  // 28
  // The quotient eps_r1 / gamma1 is formed first here, unlike in q01.
  Store(out.q01max, Ext(out.ismax) * Ext(w.eps0) * (Ext(in.eps_r1) / Ext(in.gamma1)));  // 29
  // Charge over the electrode's surface; a1 and the length are both in mm, so 10^6 converts to
  // C/m^2.
  Store(out.sigma01max,
        Ext(out.q01max) / (kTwoPi * Ext(in.a1) * Ext(in.length)) * 1000000);  // 30
  Store(out.tau01max, Ext(out.q01max) / Ext(in.length) * 1000);               // 31
  if (working != nullptr) *working = w;
}

void ComputeResults(ProblemVariant variant, CapacitorInputs& inputs, CapacitorResults& results,
                    WorkingQuantities* working) {
  // There is no default case: a value outside the three enumerators leaves the results as they
  // were.
  switch (variant) {
    case ProblemVariant::kVoltage:
      compute_variant1(inputs, results, working);
      return;
    case ProblemVariant::kInterfaceField:
      compute_variant2(inputs, results, working);
      return;
    case ProblemVariant::kPotentialAtRe:
      compute_variant3(inputs, results, working);
      return;
  }
}

}  // namespace zorbi
