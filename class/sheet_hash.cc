#include "class/sheet_hash.h"

#include <cstdint>

namespace zorbi {

std::string SheetHash(std::string_view bytes) {
  // FNV-1a: the offset basis and the prime of its 64-bit form.
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = kHex[hash & 15];
  return hex;
}

}  // namespace zorbi
