// The given and the computed quantities of one assignment.
#pragma once

namespace zorbi {

// Given quantities, filled by the input draws. Every field is 0 until set.
struct CapacitorInputs {
  double eps_r1 = 0;       // relative permittivity of layer 1
  double eps_ratio = 0;    // eps_r1 / eps_r2
  double gamma1 = 0;       // conductivity of layer 1, S/m
  double gamma_ratio = 0;  // gamma1 / gamma2
  double ep1 = 0;          // dielectric strength of layer 1, kV/cm
  double ep2 = 0;          // dielectric strength of layer 2, kV/cm
  double a1 = 0;           // radius of the inner electrode, mm
  double a2_ratio = 0;     // a2 / a1
  double a3_ratio = 0;     // a3 / a1, always 10
  double length = 0;       // length l, mm
  double voltage = 0;      // U, V: given in variant 1, computed in variants 2 and 3
  double e2max_given = 0;  // field in layer 2 at r = a2, kV/m (variant 2)
  double re_ratio = 0;     // Re / a1 (variant 3)
  double fie = 0;          // potential at r = Re, V (variant 3)
};

// Computed quantities, filled by the variant's model. Every field is 0 until set.
struct CapacitorResults {
  double is = 0;            // current through the insulation, A
  double gs = 0;            // conductance, S
  double q01 = 0;           // free charge at r = a1, C
  double q02 = 0;           // free charge at r = a2, C
  double q03 = 0;           // free charge at r = a3, C
  double sigma01 = 0;       // surface charge densities, C/m^2
  double sigma02 = 0;
  double sigma03 = 0;
  double tau01 = 0;         // charges per metre, C/m
  double tau02 = 0;
  double tau03 = 0;
  double emax = 0;          // largest field strength, V/m
  double e1_e2 = 0;         // E1/E2 at the interface
  double d1_d2 = 0;         // D1/D2 at the interface
  double w1 = 0;            // energies, J
  double w2 = 0;
  double w = 0;
  double w1_w_percent = 0;  // shares of the energy, per cent
  double w2_w_percent = 0;
  double c1 = 0;            // capacitances, pF
  double c2 = 0;
  double c_total = 0;
  double rd = 0;            // elastance, 1/F
  double umax = 0;          // largest admissible voltage, V
  double ismax = 0;         // current at umax, A
  double gsmax = 0;         // conductance at umax, S
  double e2max_star = 0;    // field in layer 2 at r = a2 at umax, kV/m
  double q01max = 0;        // charge quantities of the inner electrode at umax
  double sigma01max = 0;
  double tau01max = 0;
};

}  // namespace zorbi
