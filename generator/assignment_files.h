// All files one run writes: three sheets, then two keys.
#pragma once

#include "generator/capacitor_records.h"
#include "generator/output_file_set.h"
#include "generator/problem_variant.h"

namespace zorbi {

// Writes sheet_s (Create), sheet_z (AppendOrCreate), sheet_st (Create), then
// solution_u (Create) and solution_v (AppendOrCreate), each opened, written
// and closed before the next. A failure stops the program; files completed
// before it stay as written and the later ones are not touched.
void WriteAllFiles(const OutputFileSet& files, ProblemVariant variant, const CapacitorInputs& inputs,
                   const CapacitorResults& results);

}  // namespace zorbi
