/*
 * Writes the fixed lines through the caller's LineSink, one WriteLine call each; nothing is kept
 * between calls, so the order of calls is the order of the lines.
 */
#include "generator/sheet_lines.h"

#include <string>

namespace zorbi {

void WriteInputMarkerLine(LineSink& file) { file.WriteLine("****************************"); }

void WriteOutputMarkerLine(LineSink& file) { file.WriteLine("++++++++++++++++++++++++++++"); }

void WriteInputHeading(LineSink& file) { file.WriteLine("Vstupni hodnoty:"); }

void WriteOutputHeading(LineSink& file) { file.WriteLine("Vystupni hodnoty:"); }

// A scoped enum does not convert by itself, hence the cast to int.
void WriteAssignmentNumberLine(LineSink& file, ProblemVariant variant) {
  file.WriteLine("Zadani cislo :" + std::to_string(static_cast<int>(variant)));
}

void WriteEmptyLine(LineSink& file) { file.WriteLine(""); }

void WriteFreeTextLine(LineSink& file, std::string_view text) { file.WriteLine(text); }

}  // namespace zorbi
