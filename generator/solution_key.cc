/*
 * Both ways of writing the key meet in WriteKeyLines, which asks WriteAssignmentBody for
 * ResultForm::kValue; WriteSolutionKey adds the opening before it and the closing after it,
 * WriteKeyLines leaves both to its caller.
 */
#include "generator/solution_key.h"

#include "common/text_file.h"
#include "generator/assignment_body.h"

namespace zorbi {

void WriteSolutionKey(const std::string& key_path, OpenMode mode, ProblemVariant variant,
                      const CapacitorInputs& inputs, const CapacitorResults& results, GeneratorFile key_file) {
  TextWriter key(key_path, key_file);
  OpenInMode(key, mode);
  WriteKeyLines(key, variant, inputs, results);
  key.Close();
}

void WriteKeyLines(LineSink& key, ProblemVariant variant, const CapacitorInputs& inputs,
                   const CapacitorResults& results) {
  WriteAssignmentBody(key, variant, inputs, results, ResultForm::kValue);
}

}  // namespace zorbi
