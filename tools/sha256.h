// SHA-256 (FIPS 180-4) over a stream of bytes, for the key-space digest: a
// fixed, well-known function, so two builds on two machines can be compared
// by one line each. The hashing is libgcrypt's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorbi {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  // A library that cannot start stops the program.
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(std::string_view bytes);
  // The digest of everything passed to Update; the object is used up.
  Digest Finish();

 private:
  // libgcrypt's handle (gcry_md_hd_t), kept out of this header.
  void* handle_ = nullptr;
};

// 64 lower-case hexadecimal digits.
std::string HexText(const Sha256::Digest& digest);

}  // namespace zorbi
