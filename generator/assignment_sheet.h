// The assignment sheet: the variant's template text, then the body with the
// result fields left empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/line_sink.h"
#include "generator/assignment_body.h"
#include "generator/capacitor_records.h"
#include "generator/open_mode.h"
#include "generator/output_file_set.h"
#include "generator/problem_variant.h"

namespace zorbi {

// Opens the template (a missing one stops the program before the sheet is
// touched), opens the sheet in `mode`, copies the template line by line,
// closes the template, writes the body and closes the sheet. Every file
// operation is checked; a failure stops the program with `sheet_file` (or
// kTemplateFile for the template) as the segment of the failure site.
void WriteAssignmentSheet(const std::string& template_path, const std::string& sheet_path, OpenMode mode,
                          ProblemVariant variant, const CapacitorInputs& inputs,
                          const CapacitorResults& results, GeneratorFile sheet_file);

// The sheet's lines in front of the body: `first_line` when there is one,
// then every line of the template. A line source offers AtEnd() and
// ReadLine(); the TextReader of the template file is the writer's own.
template <typename LineSource>
void WriteSheetHead(LineSink& sheet, LineSource& template_text, std::optional<std::string_view> first_line) {
  if (first_line) sheet.WriteLine(*first_line);
  // One line at a time, so a template of any size passes in constant memory.
  while (!template_text.AtEnd()) sheet.WriteLine(template_text.ReadLine());
}

// All lines of one sheet into a sink that is open already: the head, then the
// body with the result fields left empty. The same lines as
// WriteAssignmentSheet writes, for a caller that sends one sheet to several
// files at once.
template <typename LineSource>
void WriteSheetLines(LineSink& sheet, LineSource& template_text, std::optional<std::string_view> first_line,
                     ProblemVariant variant, const CapacitorInputs& inputs, const CapacitorResults& results) {
  WriteSheetHead(sheet, template_text, first_line);
  WriteAssignmentBody(sheet, variant, inputs, results, ResultForm::kBlank);
}

}  // namespace zorbi
