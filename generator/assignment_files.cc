/*
 * Hands one variant, one set of inputs and one set of results to all five writers, so the sheets
 * and keys of a run agree. Only the sheets take the template path.
 */
#include "generator/assignment_files.h"

#include "generator/assignment_sheet.h"
#include "generator/solution_key.h"

namespace zorbi {

void WriteAllFiles(const OutputFileSet& files, ProblemVariant variant, const CapacitorInputs& inputs,
                   const CapacitorResults& results) {
  WriteAssignmentSheet(files.template_path, files.sheet_s, OpenMode::Create, variant, inputs, results,
                       kSheetSFile);
  // Appending keeps the sheets of earlier runs under this path, as solution_v does for keys.
  WriteAssignmentSheet(files.template_path, files.sheet_z, OpenMode::AppendOrCreate, variant, inputs, results,
                       kSheetZFile);
  WriteAssignmentSheet(files.template_path, files.sheet_st, OpenMode::Create, variant, inputs, results,
                       kSheetStFile);
  WriteSolutionKey(files.solution_u, OpenMode::Create, variant, inputs, results, kSolutionUFile);
  WriteSolutionKey(files.solution_v, OpenMode::AppendOrCreate, variant, inputs, results, kSolutionVFile);
}

}  // namespace zorbi
