/*
 * Draws random passwords over a fixed alphabet until one folds to a key that is not taken. The
 * length grows by one after 200 failed draws, and the run stops when length 30 is used up too. One
 * block of random bytes serves successive calls.
 */
#include "class/password_maker.h"

#include "class/class_stop.h"
#include "common/platform.h"
#include "common/upper_case_text.h"
#include "generator/assignment_key.h"

namespace zorbi {
namespace {

constexpr int kDrawsPerLength = 200;

constexpr std::size_t kLongestNewPassword = 30;

// Secure random bytes fetched from the host a block at a time.
class RandomBytes {
 public:
  unsigned char Next() {
    if (used_ == sizeof block_) {
      SecureRandomBytes(block_, sizeof block_);
      used_ = 0;
    }
    return block_[used_++];
  }

 private:
  unsigned char block_[256];
  // Starts as used up, so the first Next() fetches a block.
  std::size_t used_ = sizeof block_;
};

// One character, without the bias that a plain remainder would give.
char RandomCharacter(RandomBytes& random) {
  // With 31 characters the limit is 248: bytes 248 to 255 are drawn again, and each character
  // stands for exactly 8 byte values.
  constexpr unsigned kLimit = 256 - 256 % kPasswordAlphabet.size();
  unsigned char byte;
  do {
    byte = random.Next();
  } while (byte >= kLimit);
  return kPasswordAlphabet[byte % kPasswordAlphabet.size()];
}

}  // namespace

std::string NewPassword(const std::vector<bool>& taken) {
  static RandomBytes random;
  for (std::size_t length = kShortestNewPassword; length <= kLongestNewPassword; ++length) {
    for (int draw = 0; draw < kDrawsPerLength; ++draw) {
      std::string password;
      for (std::size_t i = 0; i < length; ++i) password.push_back(RandomCharacter(random));
      std::optional<uint16_t> key = FoldPassword(UpperCaseText(password));
      // A password that folds to no key counts as a failed draw, like a taken one.
      if (key && !taken[*key]) return password;
    }
  }
  StopRefused("no free assignment key is left for a new password; the class is too large");
}

}  // namespace zorbi
