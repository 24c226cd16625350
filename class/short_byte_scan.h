// FindFirstByteOf for the short texts of table cells and page lines, which
// are mostly shorter than sixteen bytes: the bytes behind the last whole
// sixteen are looked at as one more block of sixteen, padded with a byte
// that is not sought, instead of one by one.
#pragma once

#include <cstddef>
#include <cstring>

#include "common/byte_scan.h"

namespace zorbi {

// The first byte in [p, stop) that is below 0x20, from 0x80 on or one of
// `kBytes`, else stop.
template <char... kBytes>
const char* FindFirstControlHighOrByteOf(const char* p, const char* stop) {
  static_assert(((kBytes != 'a') && ...), "the padding must not be sought");
  const std::size_t rest = static_cast<std::size_t>(stop - p) % 16;
  const char* blocks_end = stop - rest;
  const char* found = FindFirstByteOf<true, kBytes...>(p, blocks_end);
  if (found != blocks_end || rest == 0) return found == blocks_end ? stop : found;
  char block[16];
  std::memset(block, 'a', sizeof block);
  std::memcpy(block, blocks_end, rest);
  const char* in_block = FindFirstByteOf<true, kBytes...>(block, block + sizeof block);
  return in_block == block + sizeof block ? stop : blocks_end + (in_block - block);
}

}  // namespace zorbi
