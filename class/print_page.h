// print.html: every student's sheet on its own printed page.
#pragma once

#include <vector>

#include "class/class_folder.h"

namespace zorbi {

// Writes the page from the print copies of `students`, in their order; a
// student whose print copy is missing is named on the page instead.
void WritePrintPage(const ClassFolder& folder, const std::vector<Student>& students);

}  // namespace zorbi
