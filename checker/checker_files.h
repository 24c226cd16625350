// The checker's three files: their names in a student's folder and the
// failure-site segments that tell which of them failed.
#pragma once

#include <cstdint>

namespace zorbi {

inline constexpr uint16_t kKeySegment = 0x0011;
inline constexpr uint16_t kSheetSegment = 0x0012;
inline constexpr uint16_t kProtocolSegment = 0x0013;

inline constexpr const char* kKeyFileName = "zorbi_u.dat";
inline constexpr const char* kSheetFileName = "zorbi_s.txt";
inline constexpr const char* kProtocolFileName = "zorbi_p.txt";

}  // namespace zorbi
