// Every assignment key, in process, composed as the generator composes it:
// the variant, the draws, the model and the number form of every printed field. For all 32768 keys every printed value
// is finite and prints in the 11-character form, and the relations that hold
// for every assignment hold.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "generator/assignment.h"
#include "generator/assignment_key.h"
#include "generator/capacitor_records.h"
#include "generator/format_scientific.h"
#include "generator/problem_variant.h"
#include "generator/variant_line_table.h"
#include "generator/working_quantities.h"

namespace zorbi {
namespace {

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// " d.ddE+dddd" or "-d.ddE-dddd".
bool HasNumberForm(const std::string& text) {
  auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  return text.size() == kScientificWidth && (text[0] == ' ' || text[0] == '-') && digit(1) && text[2] == '.' &&
         digit(3) && digit(4) && text[5] == 'E' && (text[6] == '+' || text[6] == '-') && digit(7) && digit(8) &&
         digit(9) && digit(10);
}

TEST(KeySpace, EveryKeyPrintsFiniteNumbersAndKeepsTheModelRelations) {
  int keys_of_variant[4] = {};
  // Reports the first 20 failures only; the test fails with them all the same.
  int failures = 0;
  auto report = [&](bool ok) { return ok || ++failures > 20; };
  const CommandLine no_arguments(std::vector<std::string>{});
  for (int key = 0; key <= kLargestKey; ++key) {
    WorkingQuantities w;
    const Assignment a = ComposeAssignment(static_cast<uint16_t>(key), no_arguments, &w);
    ++keys_of_variant[static_cast<int>(a.variant)];
    const VariantLineTable& table = LineTableFor(a.variant);
    for (const auto& rows : {table.input_rows, table.output_rows}) {
      for (const LineRow& row : rows) {
        if (row.is_free_text) continue;
        const double value = RowValue(row, a.inputs, a.results);
        const std::string text = FormatScientific(value);
        EXPECT_TRUE(report(std::isfinite(value))) << "key " << key << " " << row.label << " = " << value;
        EXPECT_TRUE(report(HasNumberForm(text))) << "key " << key << " " << row.label << " prints '" << text << "'";
      }
    }

    const CapacitorResults& r = a.results;
    // The three free charges cancel up to the rounding of each.
    const double largest = std::fmax(std::fabs(r.q01), std::fmax(std::fabs(r.q02), std::fabs(r.q03)));
    EXPECT_TRUE(report(std::fabs(r.q01 + r.q02 + r.q03) <= 1e-14 * largest))
        << "key " << key << ": q01 + q02 + q03 = " << r.q01 + r.q02 + r.q03;
    // The limit comes from the layer whose field is the larger at the present voltage.
    const bool outer_layer = w.e1_at_a1 < w.e2_at_a2;
    EXPECT_TRUE(report(SameBits(r.umax, outer_layer ? w.umax2 : w.umax1))) << "key " << key << ": umax";
    if (a.variant == ProblemVariant::kVoltage) {
      EXPECT_TRUE(report(SameBits(r.gsmax, r.gs))) << "key " << key << ": gsmax is not gs";
      EXPECT_TRUE(report(SameBits(r.emax, outer_layer ? w.e2_at_a2 : w.e1_at_a1)))
          << "key " << key << ": emax is not the field of the layer that gives umax";
    }
  }
  for (int variant = 1; variant <= 3; ++variant) EXPECT_GT(keys_of_variant[variant], 10000) << variant;
}

}  // namespace
}  // namespace zorbi
