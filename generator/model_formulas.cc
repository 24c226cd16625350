/*
 * Evaluates the capacitor formulas on the records of one ModelRun, each function storing one
 * result that later ones read back as a double. The caller therefore sets the order: gamma2 and
 * a3_a2 come before layer_sum, the charges before sigma and tau, w1 and w2 before w, and w before
 * c_total. Regrouping a formula can change its last bits.
 */
#include "generator/model_formulas.h"

#include "generator/model_constants.h"

namespace zorbi::shared {

Extended layer_sum(const ModelRun& m) {
  return Ln(Ext(m.in.a2_ratio)) / Ext(m.in.gamma1) + Ln(Ext(m.w.a3_a2)) / Ext(m.w.gamma2);
}

// gamma_ratio is gamma1 over gamma2: 6e-9 with ratio 2 gives 3e-9.
void gamma2(ModelRun& m) { Store(m.w.gamma2, Ext(m.in.gamma1) / Ext(m.in.gamma_ratio)); }

// The constant 10 stands for a3_ratio, which is always 10.
void a3_a2(ModelRun& m) { Store(m.w.a3_a2, 10 / Ext(m.in.a2_ratio)); }

void a2(ModelRun& m) { Store(m.w.a2, Ext(m.in.a1) * Ext(m.in.a2_ratio)); }

void eps_r2(ModelRun& m) { Store(m.w.eps_r2, Ext(m.in.eps_r1) / Ext(m.in.eps_ratio)); }

void eps0(ModelRun& m) { m.w.eps0 = kEps0; }

void q01(ModelRun& m) {
  Store(m.out.q01, Ext(m.out.is) * Ext(m.in.eps_r1) * Ext(m.w.eps0) / Ext(m.in.gamma1));
}

// Before rounding, q01, q02 and q03 add up to zero; this bracket holds the other two terms with
// opposite signs.
void q02(ModelRun& m) {
  Store(m.out.q02, Ext(m.out.is) * Ext(m.w.eps0) *
                       (Ext(m.w.eps_r2) / Ext(m.w.gamma2) - Ext(m.in.eps_r1) / Ext(m.in.gamma1)));
}

void q03(ModelRun& m) {
  Store(m.out.q03, (-Ext(m.out.is)) * Ext(m.w.eps_r2) * Ext(m.w.eps0) / Ext(m.w.gamma2));
}

// The factor 1000000 is 1000 for the radius times 1000 for the length; tau01 scales the length
// alone.
void sigma01(ModelRun& m) {
  Store(m.out.sigma01, Ext(m.out.q01) / (kTwoPi * Ext(m.in.a1) * Ext(m.in.length)) * 1000000);
}

void sigma02(ModelRun& m) {
  Store(m.out.sigma02, Ext(m.out.q02) / (kTwoPi * Ext(m.w.a2) * Ext(m.in.length)) * 1000000);
}

// Reads w.a3, which must be stored beforehand; a3_a2 fills only the ratio.
void sigma03(ModelRun& m) {
  Store(m.out.sigma03, Ext(m.out.q03) / (kTwoPi * Ext(m.w.a3) * Ext(m.in.length)) * 1000000);
}

void tau01(ModelRun& m) { Store(m.out.tau01, Ext(m.out.q01) / Ext(m.in.length) * 1000); }
void tau02(ModelRun& m) { Store(m.out.tau02, Ext(m.out.q02) / Ext(m.in.length) * 1000); }
void tau03(ModelRun& m) { Store(m.out.tau03, Ext(m.out.q03) / Ext(m.in.length) * 1000); }

void e1_e2(ModelRun& m) { Store(m.out.e1_e2, 1 / Ext(m.in.gamma_ratio)); }

void d1_d2(ModelRun& m) { Store(m.out.d1_d2, Ext(m.in.eps_ratio) / Ext(m.in.gamma_ratio)); }

// The field in the layer is x1 / r, so integrating its energy density over the volume leaves x1
// squared times ln(a2_ratio).
void w1(ModelRun& m) {
  const Extended x1 = Ext(m.out.is) / Ext(m.in.length) / (kTwoPi * Ext(m.in.gamma1));
  Store(m.out.w1, kPi * Ext(m.in.length) * Ext(m.in.eps_r1) * Ext(m.w.eps0) * (x1 * x1) *
                      Ln(Ext(m.in.a2_ratio)) * 1000);
}

void w2(ModelRun& m) {
  const Extended x2 = Ext(m.out.is) / Ext(m.in.length) / (kTwoPi * Ext(m.w.gamma2));
  Store(m.out.w2, kPi * Ext(m.in.length) * Ext(m.w.eps_r2) * Ext(m.w.eps0) * (x2 * x2) *
                      Ln(Ext(m.w.a3_a2)) * 1000);
}

void w(ModelRun& m) { Store(m.out.w, Ext(m.out.w1) + Ext(m.out.w2)); }

void c_total(ModelRun& m) {
  Store(m.out.c_total, 2 * Ext(m.out.w) / (Ext(m.in.voltage) * Ext(m.in.voltage)) * 1000000000000);
}

// The factor 10^12 undoes the one in c_total: a stored 50 gives 2e10.
void rd(ModelRun& m) { Store(m.out.rd, 1 / Ext(m.out.c_total) * 1000000000000); }

void e1_at_a1(ModelRun& m) {
  Store(m.w.e1_at_a1, Ext(m.in.voltage) / (Ext(m.in.gamma1) * Ext(m.in.a1) * layer_sum(m)) * 1000);
}

void e2_at_a2(ModelRun& m) {
  Store(m.w.e2_at_a2, Ext(m.in.voltage) / (Ext(m.w.gamma2) * Ext(m.w.a2) * layer_sum(m)) * 1000);
}

// This is ep1 * a1 * gamma1 * S with gamma1 multiplied into the sum: the voltage at which the
// field at a1 reaches ep1.
void umax1(ModelRun& m) {
  Store(m.w.umax1, Ext(m.in.ep1) * Ext(m.in.a1) *
                       (Ln(Ext(m.in.a2_ratio)) + Ln(Ext(m.w.a3_a2)) * Ext(m.in.gamma_ratio)) * 100);
}

void umax2(ModelRun& m) {
  Store(m.w.umax2, Ext(m.in.ep2) * Ext(m.w.a2) *
                       (Ln(Ext(m.in.a2_ratio)) / Ext(m.in.gamma_ratio) + Ln(Ext(m.w.a3_a2))) * 100);
}

// Needs both fields and both limits stored first.
void umax(ModelRun& m) { m.out.umax = m.w.e1_at_a1 < m.w.e2_at_a2 ? m.w.umax2 : m.w.umax1; }

void ismax(ModelRun& m) { Store(m.out.ismax, Ext(m.out.umax) / Ext(m.in.voltage) * Ext(m.out.is)); }

void gs_from_geometry(ModelRun& m) {
  Store(m.out.gs, Ext(m.in.length) * 2 * kPi / layer_sum(m) * kMilli);
}

// Writes into the inputs, so it must run before formulas that read the voltage, such as c_total
// and e1_at_a1.
void voltage(ModelRun& m) { Store(m.in.voltage, Ext(m.out.is) / Ext(m.out.gs)); }

void u2(ModelRun& m) {
  Store(m.w.u2,
        Ext(m.out.is) / Ext(m.in.length) * Ln(Ext(m.w.a3_a2)) / (kTwoPi * Ext(m.w.gamma2)) * 1000);
}

void c2(ModelRun& m) { Store(m.out.c2, 2 * Ext(m.out.w2) / (Ext(m.w.u2) * Ext(m.w.u2)) * 1000000000000); }

void w1_w_percent(ModelRun& m) { Store(m.out.w1_w_percent, Ext(m.out.w1) / Ext(m.out.w) * 100); }

}  // namespace zorbi::shared
