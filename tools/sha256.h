// SHA-256 (FIPS 180-4) over a stream of bytes, for the key-space digest: a
// fixed, well-known function, so two builds on two machines can be compared
// by one line each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorbi {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  Sha256();
  void Update(std::string_view bytes);
  // The digest of everything passed to Update; the object is used up.
  Digest Finish();

 private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> block_{};
  std::size_t block_used_ = 0;
  uint64_t total_bytes_ = 0;
};

// 64 lower-case hexadecimal digits.
std::string HexText(const Sha256::Digest& digest);

}  // namespace zorbi
