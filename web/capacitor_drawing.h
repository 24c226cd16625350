// The project's drawing of the capacitor (illustration/capacitor.svg), built in.
#pragma once

#include <string_view>

namespace zorbi {

std::string_view CapacitorDrawing();

}  // namespace zorbi
