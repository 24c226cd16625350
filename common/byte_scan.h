// Finding the first byte of a small set in a run of bytes, the inner loop of
// reading lines and of escaping page text: sixteen bytes at a time where the
// processor compares them at once (SSE2), else eight at a time in a word,
// then one by one.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zorbi {

// The bytes sought: `kBytes`, and with `kControlsAndHigh` every byte below
// 0x20 and every byte from 0x80 on as well.
template <bool kControlsAndHigh, char... kBytes>
inline constexpr std::array<bool, 256> kSoughtBytes = [] {
  std::array<bool, 256> sought{};
  for (int byte = 0; byte < 256; ++byte) sought[byte] = kControlsAndHigh && (byte < 0x20 || byte >= 0x80);
  ((sought[static_cast<unsigned char>(kBytes)] = true), ...);
  return sought;
}();

// The first byte in [p, stop) that kSoughtBytes<kControlsAndHigh, kBytes...>
// holds, else stop.
template <bool kControlsAndHigh, char... kBytes>
const char* FindFirstByteOf(const char* p, const char* stop) {
#if defined(__SSE2__)
  // Below 0x20 or from 0x80 on is below the blank as a signed byte.
  while (stop - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i found = kControlsAndHigh ? _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)) : _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kBytes)))), ...);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  // For a word x, (x - 0x01..01) & ~x & 0x80..80 has its lowest set bit in
  // the first zero byte of x (a borrow can mark bytes only above one that is
  // zero), so the lowest bit over the bytes sought is the first of them.
  if constexpr (!kControlsAndHigh && std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    auto zero_bytes = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    while (stop - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t found = (zero_bytes(word ^ (kOnes * static_cast<unsigned char>(kBytes))) | ...);
      if (found != 0) return p + (std::countr_zero(found) >> 3);
      p += sizeof word;
    }
  }
  constexpr const std::array<bool, 256>& sought = kSoughtBytes<kControlsAndHigh, kBytes...>;
  while (p < stop && !sought[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

}  // namespace zorbi
