// The powers of ten that scale a converted number.
#pragma once

#include "checker/checker_real.h"

namespace zorbi {

// The CheckerReal values nearest to 10^0, 10^4, 10^8, ..., 10^36; entry i is
// 10^(4i). Up to 10^16 they are exact.
inline constexpr CheckerReal kTenToMultiplesOfFour[10] = {
    {0, 129, 0},             // 10^0
    {0, 142, 121332826112},  // 10^4
    {0, 155, 269444186112},  // 10^8
    {0, 168, 450244186112},  // 10^12
    {0, 182, 60595748612},   // 10^16
    {0, 195, 195302245804},  // 10^20
    {0, 208, 359738887885},  // 10^24
    {0, 222, 5355698425},    // 10^28
    {0, 235, 127870543915},  // 10^32
    {0, 248, 277424798665},  // 10^36
};

}  // namespace zorbi
