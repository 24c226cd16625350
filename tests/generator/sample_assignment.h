// A hand-made record set whose every field prints differently, and the keys
// and sheet bodies it must give, written out line by line.
#pragma once

#include <string>
#include <vector>

#include "common/command_line.h"
#include "generator/assignment_sheet.h"
#include "generator/capacitor_records.h"
#include "generator/output_file_set.h"
#include "generator/problem_variant.h"
#include "generator/random_source.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {

// Inputs 1 to 14 and results 101 to 130 in the order of the records' fields,
// so that each printed number names the field it came from.
inline CapacitorInputs SampleInputs() {
  // All inputs are filled, though a key prints only some of the last four: 11 is the given voltage
  // for kVoltage and the result U for the others, 12 belongs to kInterfaceField, 13 and 14 to
  // kPotentialAtRe. The expected rows show these numbers unscaled, so a writer that converted a
  // unit would fail the comparison.
  CapacitorInputs in;
  in.eps_r1 = 1;
  in.eps_ratio = 2;
  in.gamma1 = 3;
  in.gamma_ratio = 4;
  in.ep1 = 5;
  in.ep2 = 6;
  in.a1 = 7;
  in.a2_ratio = 8;
  in.a3_ratio = 9;
  in.length = 10;
  in.voltage = 11;
  in.e2max_given = 12;
  in.re_ratio = 13;
  in.fie = 14;
  return in;
}

inline CapacitorResults SampleResults() {
  CapacitorResults out;
  double next = 101;
  // The position in this list sets the number: is gets 101, w2 gets 116, tau01max gets 130. The
  // printed form keeps three digits, so 101 shows as 1.01E+0002 and no two results look alike. A
  // field inserted in the middle shifts those behind it, and the expected rows below would have to
  // follow.
  for (double* field : {&out.is, &out.gs, &out.q01, &out.q02, &out.q03, &out.sigma01, &out.sigma02,
                        &out.sigma03, &out.tau01, &out.tau02, &out.tau03, &out.emax, &out.e1_e2, &out.d1_d2,
                        &out.w1, &out.w2, &out.w, &out.w1_w_percent, &out.w2_w_percent, &out.c1, &out.c2,
                        &out.c_total, &out.rd, &out.umax, &out.ismax, &out.gsmax, &out.e2max_star,
                        &out.q01max, &out.sigma01max, &out.tau01max}) {
    *field = next++;
  }
  return out;
}

inline std::vector<std::string> CommonHead(char variant_digit) {
  // The 14 lines that open the key of each variant. A value line puts a blank between number and
  // unit, so a row with an empty unit ends in one blank, and a row whose unit is itself a blank
  // ends in two.
  return {
      "",
      std::string("Zadani cislo :") + variant_digit,
      "Vstupni hodnoty:",
      "****************************",
      " Permitivita EPSILONr1 = 1.00E+0000 ",
      " Pomer permitivit EPSILONr1/EPSILONr2= 2.00E+0000 ",
      " Vodivost GAMA1= 3.00E+0000 S/m",
      " Pomer vodivosti GAMA1/GAMA2= 4.00E+0000  ",
      " Pevnost 1.dielektrika Ep1= 5.00E+0000 kV/cm",
      " Pevnost 2.dielektrika Ep2= 6.00E+0000 kV/cm",
      " Polomer a1= 7.00E+0000 mm",
      " Pomer polomeru a2/a1= 8.00E+0000  ",
      " Pomer polomeru a3/a1= 9.00E+0000  ",
      " Delka kondenzatoru l= 1.00E+0001 mm",
  };
}

// The key of the sample records, one entry per line, without line ends.
inline std::vector<std::string> ExpectedKeyLines(ProblemVariant variant) {
  const std::string plus(28, '+');
  std::vector<std::string> lines;
  std::vector<std::string> tail;
  // Each case pairs the shared head with its own rows. An enumerator without a case would leave
  // both lists empty and so expect an empty key.
  switch (variant) {
    case ProblemVariant::kVoltage:
      lines = CommonHead('1');
      // Of the results, W1, its share and C2 are shown here, so 116, 119 and 120 must not appear.
      // Emax, Ismax and Gsmax are rows of this variant alone.
      tail = {
          " Napeti mezi elektrodami U= 1.10E+0001 V",
          "",
          "Vystupni hodnoty:",
          plus,
          " Is= 1.01E+0002 A",
          " Gs= 1.02E+0002 S ",
          " Q01= 1.03E+0002 C",
          " Q02= 1.04E+0002 C",
          " Q03= 1.05E+0002 C",
          " sigma01= 1.06E+0002 C/m*m",
          " sigma02= 1.07E+0002 C/m*m",
          " sigma03= 1.08E+0002 C/m*m",
          " tau01= 1.09E+0002 C/m",
          " tau02= 1.10E+0002 C/m",
          " tau03= 1.11E+0002 C/m",
          " Emax= 1.12E+0002 V/m",
          " E1/E2= 1.13E+0002  ",
          " D1/D2= 1.14E+0002  ",
          " W1= 1.15E+0002 J",
          " W= 1.17E+0002 J",
          " (W1/W)%= 1.18E+0002  ",
          " C2= 1.21E+0002 pF",
          " C= 1.22E+0002 pF",
          " Rd= 1.23E+0002 1/F",
          " Umax= 1.24E+0002 V",
          " Ismax= 1.25E+0002 A",
          " Gsmax= 1.26E+0002 S",
          plus,
      };
      break;
    case ProblemVariant::kInterfaceField:
      lines = CommonHead('2');
      // W2, its share and C1 stand here in place of W1, its share and C2. The indent of E2max is 1
      // + 37 because a value line puts one blank before the label and keeps the label's own
      // leading blanks.
      tail = {
          " Velikost intenzity el.pole na ekvipotenciale o polomeru r=a2",
          std::string(1 + 37, ' ') + "E2max= 1.20E+0001 kV/m",
          "",
          "Vystupni hodnoty:",
          plus,
          " Is= 1.01E+0002 A",
          " Gs= 1.02E+0002 S ",
          " Q01= 1.03E+0002 C",
          " Q02= 1.04E+0002 C",
          " Q03= 1.05E+0002 C",
          " sigma01= 1.06E+0002 C/m*m",
          " sigma02= 1.07E+0002 C/m*m",
          " sigma03= 1.08E+0002 C/m*m",
          " tau01= 1.09E+0002 C/m",
          " tau02= 1.10E+0002 C/m",
          " tau03= 1.11E+0002 C/m",
          " U= 1.10E+0001 V",
          " E1/E2= 1.13E+0002  ",
          " D1/D2= 1.14E+0002  ",
          " W2= 1.16E+0002 J",
          " W= 1.17E+0002 J",
          " (W2/W)%= 1.19E+0002  ",
          " C1= 1.20E+0002 pF ",
          " C= 1.22E+0002 pF",
          " Rd= 1.23E+0002 1/F",
          " Umax= 1.24E+0002 V",
          " E2max*= 1.27E+0002 kV/m",
          plus,
      };
      break;
    case ProblemVariant::kPotentialAtRe:
      lines = CommonHead('3');
      // The ratio and the potential are both given, so the first plus line is the 19th line. The
      // three maxima at the end make this key 44 lines long, two more than the others.
      tail = {
          " Pomer polomeru Re/a1= 1.30E+0001  ",
          " Hodnota potencialu na elektrode o polomeru Re Fie= 1.40E+0001 V",
          "",
          "Vystupni hodnoty:",
          plus,
          " Is= 1.01E+0002 A",
          " Gs= 1.02E+0002 S ",
          " Q01= 1.03E+0002 C",
          " Q02= 1.04E+0002 C",
          " Q03= 1.05E+0002 C",
          " sigma01= 1.06E+0002 C/m*m",
          " sigma02= 1.07E+0002 C/m*m",
          " sigma03= 1.08E+0002 C/m*m",
          " tau01= 1.09E+0002 C/m",
          " tau02= 1.10E+0002 C/m",
          " tau03= 1.11E+0002 C/m",
          " U= 1.10E+0001 V",
          " E1/E2= 1.13E+0002  ",
          " D1/D2= 1.14E+0002  ",
          " W1= 1.15E+0002 J",
          " W= 1.17E+0002 J",
          " (W1/W)%= 1.18E+0002  ",
          " C2= 1.21E+0002 pF",
          " C= 1.22E+0002 pF",
          " Rd= 1.23E+0002 1/F",
          " Umax= 1.24E+0002 V",
          " Q01max= 1.28E+0002 C",
          " (sigma01)max= 1.29E+0002 C/m*m",
          " (tau01)max  = 1.30E+0002 C/m",
          plus,
      };
      break;
  }
  lines.insert(lines.end(), tail.begin(), tail.end());
  return lines;
}

inline std::string ExpectedKey(ProblemVariant variant) { return JoinLines(ExpectedKeyLines(variant)); }

// The sheet's body: the key with the number of every result replaced by the
// 10 blanks of the empty field.
inline std::string ExpectedSheetBody(ProblemVariant variant) {
  std::vector<std::string> lines = ExpectedKeyLines(variant);
  bool in_results = false;
  // The plus lines switch the flag, on at the first and off at the second, so the given values
  // above keep their numbers.
  for (std::string& line : lines) {
    if (line == std::string(28, '+')) {
      in_results = !in_results;
      continue;
    }
    // A printed number takes 11 characters, its sign or blank included. Ten blanks replace them
    // and the blank before the unit stays, so " Is= 1.01E+0002 A" becomes " Is=", 11 blanks and
    // "A". The row must hold an equals sign: without one, npos + 1 wraps to 0 and the start of the
    // row would be overwritten.
    if (in_results) line.replace(line.find('=') + 1, 11, std::string(10, ' '));
  }
  return JoinLines(lines);
}

// The files of a run of `variant` whose arguments 2 to 4 are the three
// prefixes, named as the driver names them.
inline OutputFileSet FileSetOf(ProblemVariant variant, const std::string& prefix2, const std::string& prefix3,
                               const std::string& prefix4) {
  RandomSource random;
  return BuildOutputFileSet(CommandLine(std::vector<std::string>{"pw", prefix2, prefix3, prefix4}), variant, 0,
                            random);
}

// The sheet that WriteAssignmentSheet makes of `template_bytes` with the
// sample records.
inline std::string SheetFrom(const std::string& template_bytes, ProblemVariant variant = ProblemVariant::kVoltage) {
  // The template has to be written before the call, as a missing one stops the process.
  TempDir dir;
  WriteFileBytes(dir / "zorbi_z1.txt", template_bytes);
  WriteAssignmentSheet(dir / "zorbi_z1.txt", dir / "zorbi_s.txt", OpenMode::Create, variant, SampleInputs(),
                       SampleResults(), kSheetSFile);
  return ReadFileBytes(dir / "zorbi_s.txt");
}

// Tests loop over this list, so they cover a new variant only once it is added here and given a
// case in ExpectedKeyLines.
inline constexpr ProblemVariant kAllVariants[] = {ProblemVariant::kVoltage, ProblemVariant::kInterfaceField,
                                                  ProblemVariant::kPotentialAtRe};

}  // namespace zorbi::testing
