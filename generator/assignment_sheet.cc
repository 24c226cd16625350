/*
 * Joins a template reader and a sheet writer to the head and body steps that WriteSheetLines also
 * uses, here for a single sheet that gets its own file.
 */
#include "generator/assignment_sheet.h"

#include "common/text_file.h"
#include "generator/assignment_body.h"

namespace zorbi {

void WriteAssignmentSheet(const std::string& template_path, const std::string& sheet_path, OpenMode mode,
                          ProblemVariant variant, const CapacitorInputs& inputs,
                          const CapacitorResults& results, GeneratorFile sheet_file) {
  TextReader template_text(template_path, kTemplateFile);
  template_text.Open();

  TextWriter sheet(sheet_path, sheet_file);
  OpenInMode(sheet, mode);
  // No first line is passed, so the sheet starts with the template's own text.
  WriteSheetHead(sheet, template_text, std::nullopt);
  template_text.Close();

  WriteAssignmentBody(sheet, variant, inputs, results, ResultForm::kBlank);
  sheet.Close();
}

}  // namespace zorbi
