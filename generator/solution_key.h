// The solution key: the assignment body with every result filled in.
#pragma once

#include <string>

#include "common/line_sink.h"
#include "generator/capacitor_records.h"
#include "generator/open_mode.h"
#include "generator/output_file_set.h"
#include "generator/problem_variant.h"

namespace zorbi {

// Opens the key in `mode`, writes the body with every value and closes it.
// A failed file operation stops the program with `key_file` as the segment of
// the failure site.
void WriteSolutionKey(const std::string& key_path, OpenMode mode, ProblemVariant variant,
                      const CapacitorInputs& inputs, const CapacitorResults& results, GeneratorFile key_file);

// The key's lines into a sink that is open already: the body with every
// value, the same lines as WriteSolutionKey writes.
void WriteKeyLines(LineSink& key, ProblemVariant variant, const CapacitorInputs& inputs,
                   const CapacitorResults& results);

}  // namespace zorbi
