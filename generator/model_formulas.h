// The formulas that two or three problem variants share. Each function
// evaluates one formula in extended precision, operands taken from the stored
// doubles in the written order, and stores the result rounded to a double.
// Nothing extended survives from one formula to the next; the layer sum S and
// the currents per length x1, x2 are evaluated afresh inside every formula
// that uses them.
#pragma once

#include "generator/capacitor_records.h"
#include "generator/extended.h"
#include "generator/working_quantities.h"

namespace zorbi {

// The three records one computation reads and writes.
struct ModelRun {
  CapacitorInputs& in;
  CapacitorResults& out;
  WorkingQuantities& w;
};

namespace shared {

// S = ln(a2_ratio) / gamma1 + ln(a3_a2) / gamma2; S / (2 pi l) is the
// resistance of the insulation.
Extended layer_sum(const ModelRun& m);

void gamma2(ModelRun& m);
void a3_a2(ModelRun& m);
void a2(ModelRun& m);
void eps_r2(ModelRun& m);
void eps0(ModelRun& m);
void q01(ModelRun& m);
void q02(ModelRun& m);
void q03(ModelRun& m);
void sigma01(ModelRun& m);
void sigma02(ModelRun& m);
void sigma03(ModelRun& m);
void tau01(ModelRun& m);
void tau02(ModelRun& m);
void tau03(ModelRun& m);
void e1_e2(ModelRun& m);
void d1_d2(ModelRun& m);
void w1(ModelRun& m);
void w2(ModelRun& m);
void w(ModelRun& m);
void c_total(ModelRun& m);
void rd(ModelRun& m);
void e1_at_a1(ModelRun& m);
void e2_at_a2(ModelRun& m);
void umax1(ModelRun& m);
void umax2(ModelRun& m);
// The limit of the layer whose field at the present voltage is the larger,
// umax1 on a tie; not the smaller of the two limits.
void umax(ModelRun& m);
void ismax(ModelRun& m);

// Shared by two variants.
void gs_from_geometry(ModelRun& m);  // variants 2 and 3
void voltage(ModelRun& m);           // variants 2 and 3
void u2(ModelRun& m);                // variants 1 and 3
void c2(ModelRun& m);                // variants 1 and 3
void w1_w_percent(ModelRun& m);      // variants 1 and 3

}  // namespace shared
}  // namespace zorbi
