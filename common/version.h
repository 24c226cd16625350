#pragma once

namespace zorbi {

inline constexpr const char* kVersion = "1.0.0";

}  // namespace zorbi
