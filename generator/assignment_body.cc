/*
 * Lays out an assignment from the line table of its variant, so the rows and their order come from
 * that table and not from this code. The input part must be written first; each part begins with
 * its own empty line, so they join without a separator.
 */
#include "generator/assignment_body.h"

#include <string>

#include "generator/sheet_lines.h"
#include "generator/value_line.h"
#include "generator/variant_line_table.h"

namespace zorbi {

void WriteAssignmentBody(LineSink& file, ProblemVariant variant, const CapacitorInputs& inputs,
                         const CapacitorResults& results, ResultForm result_form) {
  WriteAssignmentInputPart(file, variant, inputs);
  WriteAssignmentResultPart(file, variant, inputs, results, result_form);
}

void WriteAssignmentInputPart(LineSink& file, ProblemVariant variant, const CapacitorInputs& inputs) {
  WriteEmptyLine(file);
  WriteAssignmentNumberLine(file, variant);
  WriteInputHeading(file);
  WriteInputMarkerLine(file);
  for (const LineRow& row : LineTableFor(variant).input_rows) {
    // A free-text row gives only its label; its value and unit are never asked for.
    if (row.is_free_text) {
      WriteFreeTextLine(file, row.label);
    } else {
      WriteValueLine(file, std::string(row.label), InputRowValue(row, inputs), std::string(row.unit));
    }
  }
}

void WriteAssignmentResultPart(LineSink& file, ProblemVariant variant, const CapacitorInputs& inputs,
                               const CapacitorResults& results, ResultForm result_form) {
  WriteEmptyLine(file);
  WriteOutputHeading(file);
  WriteOutputMarkerLine(file);
  // Both writers take the same arguments, so sheet and key walk the same output rows.
  auto write_result = result_form == ResultForm::kValue ? WriteValueLine : WriteBlankValueLine;
  for (const LineRow& row : LineTableFor(variant).output_rows) {
    write_result(file, std::string(row.label), RowValue(row, inputs, results), std::string(row.unit));
  }
  WriteOutputMarkerLine(file);
}

}  // namespace zorbi
