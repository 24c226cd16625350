#include "generator/sheet_lines.h"

#include <string>

namespace zorbi {

void WriteInputMarkerLine(TextWriter& file) { file.WriteLine("****************************"); }

void WriteOutputMarkerLine(TextWriter& file) { file.WriteLine("++++++++++++++++++++++++++++"); }

void WriteInputHeading(TextWriter& file) { file.WriteLine("Vstupni hodnoty:"); }

void WriteOutputHeading(TextWriter& file) { file.WriteLine("Vystupni hodnoty:"); }

void WriteAssignmentNumberLine(TextWriter& file, ProblemVariant variant) {
  file.WriteLine("Zadani cislo :" + std::to_string(static_cast<int>(variant)));
}

void WriteEmptyLine(TextWriter& file) { file.WriteLine(""); }

void WriteFreeTextLine(TextWriter& file, std::string_view text) { file.WriteLine(text); }

}  // namespace zorbi
