// The generator's pseudo-random source: a linear congruential recurrence on
// one 32-bit state. The recurrence and the way a draw is read from the state
// are fixed to the bit; passwords handed out long ago depend on them.
#pragma once

#include <cstdint>

namespace zorbi {

class RandomSource {
 public:
  explicit RandomSource(uint32_t state = 0) : state_(state) {}

  // The state becomes the key, zero-extended to 32 bits.
  void Seed(uint16_t key) { state_ = key; }

  // One step; the upper 16 bits of the new state modulo n (0 when n is 0).
  uint16_t NextInt(uint16_t n) {
    Step();
    uint16_t upper = static_cast<uint16_t>(state_ >> 16);
    return n == 0 ? 0 : static_cast<uint16_t>(upper % n);
  }

  // One step; the new state read as a signed 32-bit number s gives |s| / 2^31,
  // a double in [0, 1] held exactly.
  double NextReal() {
    Step();
    int64_t s = static_cast<int32_t>(state_);
    if (s < 0) s = -s;
    return static_cast<double>(s) / 2147483648.0;
  }

  uint32_t state() const { return state_; }

 private:
  static constexpr uint32_t kMultiplier = 0x08088405;  // 134775813

  void Step() { state_ = state_ * kMultiplier + 1; }

  uint32_t state_ = 0;
};

}  // namespace zorbi
