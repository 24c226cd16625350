#include "generator/assignment_sheet.h"

#include "common/text_file.h"
#include "generator/assignment_body.h"

namespace zorbi {

void WriteAssignmentSheet(const std::string& template_path, const std::string& sheet_path, OpenMode mode,
                          ProblemVariant variant, const CapacitorInputs& inputs,
                          const CapacitorResults& results, GeneratorFile sheet_file,
                          std::optional<std::string_view> first_line) {
  TextReader template_text(template_path, kTemplateFile);
  template_text.Open();

  TextWriter sheet(sheet_path, sheet_file);
  OpenInMode(sheet, mode);
  if (first_line) sheet.WriteLine(*first_line);

  // One line at a time, so a template of any size passes in constant memory.
  while (!template_text.AtEnd()) sheet.WriteLine(template_text.ReadLine());
  template_text.Close();

  WriteAssignmentBody(sheet, variant, inputs, results, ResultForm::kBlank);
  sheet.Close();
}

}  // namespace zorbi
