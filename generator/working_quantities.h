// The quantities that the capacitor model stores and reads again within one
// computation without printing them. Each is a double, 0 until its step sets it.
#pragma once

namespace zorbi {

struct WorkingQuantities {
  double gamma2 = 0;    // conductivity of layer 2, S/m
  double a3_a2 = 0;     // a3 / a2
  double eps_r2 = 0;    // relative permittivity of layer 2
  double eps0 = 0;      // permittivity of vacuum, F/m
  double a2 = 0;        // interface radius, mm
  double a3 = 0;        // radius of the outer electrode, mm
  double e1_at_a1 = 0;  // field in layer 1 at r = a1 at the present voltage, V/m
  double e2_at_a2 = 0;  // field in layer 2 at r = a2 at the present voltage, V/m
  double u1 = 0;        // voltage across layer 1, V (variant 2)
  double u2 = 0;        // voltage across layer 2, V (variants 1 and 3)
  double umax1 = 0;     // voltage at which the field at r = a1 reaches ep1, V
  double umax2 = 0;     // voltage at which the field at r = a2 reaches ep2, V
  double a2_re = 0;     // a2 / Re (variant 3)
  double a3_re = 0;     // a3 / Re (variant 3)
  double re = 0;        // the radius Re, mm (variant 3)
  double is_inner = 0;  // the current if Re lies in layer 1, A (variant 3)
  double is_outer = 0;  // the current if Re lies in layer 2, A (variant 3)
};

}  // namespace zorbi
