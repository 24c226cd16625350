// The assignment sheet: the variant's template text, then the body with the
// result fields left empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "generator/capacitor_records.h"
#include "generator/open_mode.h"
#include "generator/output_file_set.h"
#include "generator/problem_variant.h"

namespace zorbi {

// Opens the template (a missing one stops the program before the sheet is
// touched), opens the sheet in `mode`, writes `first_line` when there is one,
// copies the template line by line, closes the template, writes the body and
// closes the sheet. Every file operation is checked; a failure stops the
// program with `sheet_file` (or kTemplateFile for the template) as the segment
// of the failure site.
void WriteAssignmentSheet(const std::string& template_path, const std::string& sheet_path, OpenMode mode,
                          ProblemVariant variant, const CapacitorInputs& inputs,
                          const CapacitorResults& results, GeneratorFile sheet_file,
                          std::optional<std::string_view> first_line = std::nullopt);

}  // namespace zorbi
