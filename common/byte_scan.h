// Finding the first byte of a small set in a run of bytes, the inner loop of
// reading lines and of escaping page text: sixteen bytes at a time where the
// processor compares them at once (SSE2), else eight at a time in a word,
// then one by one.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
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

// FindFirstByteOf for the short texts of table cells and page lines, most
// of them shorter than sixteen bytes: no byte is looked at one by one
// unless the text is shorter than four. A text of 8 to 15 bytes is looked at
// as its first eight and its last eight bytes at once, one of 4 to 7 as its
// first four and its last four; a longer one by blocks of sixteen, its last
// block overlapping the one in front where its length is no multiple of 16.
// Every load stays within the text.
#if defined(__SSE2__)
namespace short_text_detail {

// A bit for each of the sixteen bytes that is below 0x20, from 0x80 on or
// one of `kBytes` (as FindFirstByteOf<true, kBytes...> seeks them).
template <char... kBytes>
unsigned SoughtMask(__m128i bytes) {
  __m128i found = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
  ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kBytes)))), ...);
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}

inline __m128i Load4(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return _mm_cvtsi32_si128(static_cast<int>(word));
}

inline __m128i Load8(const char* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

}  // namespace short_text_detail
#endif

// The first byte in [p, stop) that is below 0x20, from 0x80 on or one of
// `kBytes`, else stop: the same as FindFirstByteOf<true, kBytes...>.
template <char... kBytes>
const char* FindFirstControlHighOrByteOf(const char* p, const char* stop) {
#if defined(__SSE2__)
  using namespace short_text_detail;
  const std::size_t size = static_cast<std::size_t>(stop - p);
  if (size >= 16) {
    // The bytes in front of the last sixteen are known not sought once the
    // whole blocks found nothing.
    const char* blocks_end = p + size / 16 * 16;
    const char* found = FindFirstByteOf<true, kBytes...>(p, blocks_end);
    if (found != blocks_end || blocks_end == stop) return found;
    return FindFirstByteOf<true, kBytes...>(stop - 16, stop);
  }
  if (size >= 8) {
    // Lanes 0 to 7: p[0..7]; lanes 8 to 15: the last eight bytes.
    const unsigned mask = SoughtMask<kBytes...>(_mm_unpacklo_epi64(Load8(p), Load8(stop - 8)));
    if ((mask & 0xFF) != 0) return p + std::countr_zero(mask);
    return mask != 0 ? stop - 16 + std::countr_zero(mask) : stop;
  }
  if (size >= 4) {
    // Lanes 0 to 3: p[0..3]; lanes 4 to 7: the last four bytes; the zeros above are no text.
    const unsigned mask = SoughtMask<kBytes...>(_mm_unpacklo_epi32(Load4(p), Load4(stop - 4))) & 0xFF;
    if ((mask & 0x0F) != 0) return p + std::countr_zero(mask);
    return mask != 0 ? stop - 8 + std::countr_zero(mask) : stop;
  }
#endif
  return FindFirstByteOf<true, kBytes...>(p, stop);
}

}  // namespace zorbi
