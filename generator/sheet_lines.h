// The lines of a sheet or key that carry no value: markers, headings, the
// assignment number line, empty lines and free text.
#pragma once

#include <string_view>

#include "common/line_sink.h"
#include "common/text_file.h"
#include "generator/problem_variant.h"

namespace zorbi {

// 28 asterisks, under the input heading.
void WriteInputMarkerLine(LineSink& file);
// 28 plus signs, around the output rows. The checker pairs sheet and key lines
// behind the first line with 13 plus signs in a row.
void WriteOutputMarkerLine(LineSink& file);
// "Vstupni hodnoty:"
void WriteInputHeading(LineSink& file);
// "Vystupni hodnoty:"
void WriteOutputHeading(LineSink& file);
// "Zadani cislo :" directly followed by the variant number, e.g. "Zadani cislo :2".
void WriteAssignmentNumberLine(LineSink& file, ProblemVariant variant);
void WriteEmptyLine(LineSink& file);
// A fixed text, character for character.
void WriteFreeTextLine(LineSink& file, std::string_view text);

}  // namespace zorbi
