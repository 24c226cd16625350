// The six paths of one generator run.
#pragma once

#include <cstdint>
#include <string>

#include "common/command_line.h"
#include "generator/problem_variant.h"
#include "generator/random_source.h"

namespace zorbi {

// The segment of a failure site: which file of the run failed.
enum GeneratorFile : uint16_t {
  kTemplateFile = 0x0001,
  kSheetSFile = 0x0002,
  kSheetZFile = 0x0003,
  kSheetStFile = 0x0004,
  kSolutionUFile = 0x0005,
  kSolutionVFile = 0x0006,
};

struct OutputFileSet {
  std::string template_path;  // prefix2 + "zorbi_z1.txt" / "_z2.txt" / "_z3.txt"
  std::string sheet_s;        // prefix2 + "zorbi_s.txt"
  std::string sheet_z;        // prefix3 + "zorbi_z.txt"
  std::string sheet_st;       // prefix4 + "zorbi_st.txt"
  std::string solution_u;     // prefix2 + "zorbi_u.dat"
  std::string solution_v;     // prefix3 + "zorbi_v.dat"
};

// The name of the variant's template, zorbi_z1.txt..zorbi_z3.txt, in front
// of which a run puts its prefix.
std::string TemplateName(ProblemVariant variant);

// Names the files of the run from arguments 2 to 4 (each prefix put in front
// of its file name unchanged), then seeds `random` with the key again. Touches
// no file.
OutputFileSet BuildOutputFileSet(const CommandLine& command_line, ProblemVariant variant,
                                 uint16_t key, RandomSource& random);

}  // namespace zorbi
