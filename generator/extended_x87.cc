#include <cfenv>
#include <cstdint>

#include "generator/extended.h"

namespace zorbi {

// The x87 control word, whatever the program inherited: precision control
// (bits 8-9) to 11, the 64-bit significand; rounding control (bits 10-11) to
// 00, to nearest with ties to even. The exception masks stay as they are. The
// same instructions in GCC's assembler syntax serve Linux and MinGW-w64.
// fesetround also sets the SSE unit that does the double arithmetic.
void PrepareExtendedArithmetic() {
  std::fesetround(FE_TONEAREST);
  uint16_t control = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(control));
  control = static_cast<uint16_t>((control & ~0x0F00u) | 0x0300u);
  __asm__ __volatile__("fldcw %0" : : "m"(control));
}

}  // namespace zorbi
