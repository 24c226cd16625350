// Each operation in the same four steps:
//  1. Set MPFR's exponent range to that of the x87 format, if it is not.
//  2. Look at the operands in place through MPFR's custom interface (no copy,
//     no heap), and give the result a one-limb significand on the stack.
//  3. Let MPFR compute the result rounded to nearest at 64 bits.
//  4. Round it again where it falls below the normal range, as the x87 format
//     keeps fewer bits there (mpfr_subnormalize), and take it out.
#include <mpfr.h>

#include <cfenv>

#include "generator/extended.h"

namespace zorbi {

static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == sizeof(uint64_t),
              "the software Extended holds its significand in one 64-bit limb");

namespace {

constexpr mpfr_prec_t kPrecision = 64;
// MPFR writes a number as 0.1bbb... * 2^e, one more than the exponent of the
// leading bit. The largest x87 number is just under 2^16384; the smallest
// normal one is 2^-16382, and 63 subnormal binades lie below it.
constexpr mpfr_exp_t kEmax = 16384;
constexpr mpfr_exp_t kEmin = -16382 - 63 + 1;

// MPFR keeps its range per thread; nothing else in the programs uses MPFR,
// so each thread sets it once.
thread_local bool range_set = false;

void UseExtendedRange() {
  if (range_set) return;
  mpfr_set_emin(kEmin);
  mpfr_set_emax(kEmax);
  range_set = true;
}

}  // namespace

// The bridge between Extended's fields and MPFR's numbers.
class ExtendedMpfr {
 public:
  // An MPFR number that reads `value`'s significand in place.
  class View {
   public:
    explicit View(const Extended& value) : limb_(value.significand_) {
      mpfr_custom_init_set(number_, KindOf(value), value.exponent_ + 1, kPrecision, &limb_);
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    mpfr_srcptr get() const { return number_; }

   private:
    mp_limb_t limb_;
    mpfr_t number_;
  };

  // A result on the stack, then rounded into the format and taken out.
  class Result {
   public:
    Result() { mpfr_custom_init_set(number_, MPFR_ZERO_KIND, 0, kPrecision, &limb_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    mpfr_ptr get() { return number_; }
    Extended Take(int ternary) {
      mpfr_subnormalize(number_, ternary, MPFR_RNDN);
      Extended e;
      const int kind = mpfr_custom_get_kind(number_);
      e.negative_ = kind < 0 || (kind == MPFR_ZERO_KIND && mpfr_signbit(number_) != 0);
      switch (kind < 0 ? -kind : kind) {
        case MPFR_NAN_KIND:
          e.kind_ = Extended::Kind::kNaN;
          break;
        case MPFR_INF_KIND:
          e.kind_ = Extended::Kind::kInfinite;
          break;
        case MPFR_ZERO_KIND:
          e.kind_ = Extended::Kind::kZero;
          break;
        default:
          e.kind_ = Extended::Kind::kFinite;
          e.exponent_ = static_cast<int32_t>(mpfr_get_exp(number_) - 1);
          e.significand_ = limb_;
          break;
      }
      return e;
    }

   private:
    mp_limb_t limb_ = 0;
    mpfr_t number_;
  };

  static bool Identical(const Extended& a, const Extended& b) {
    return a.kind_ == b.kind_ && a.negative_ == b.negative_ && a.exponent_ == b.exponent_ &&
           a.significand_ == b.significand_;
  }

 private:
  static int KindOf(const Extended& value) {
    int kind = MPFR_NAN_KIND;
    switch (value.kind_) {
      case Extended::Kind::kZero:
        kind = MPFR_ZERO_KIND;
        break;
      case Extended::Kind::kFinite:
        kind = MPFR_REGULAR_KIND;
        break;
      case Extended::Kind::kInfinite:
        kind = MPFR_INF_KIND;
        break;
      case Extended::Kind::kNaN:
        return MPFR_NAN_KIND;
    }
    return value.negative_ ? -kind : kind;
  }
};

namespace {

using View = ExtendedMpfr::View;
using Result = ExtendedMpfr::Result;

template <int (*operation)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)>
Extended Binary(const Extended& a, const Extended& b) {
  UseExtendedRange();
  const View left(a);
  const View right(b);
  Result result;
  return result.Take(operation(result.get(), left.get(), right.get(), MPFR_RNDN));
}

template <int (*operation)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)>
Extended Unary(const Extended& a) {
  UseExtendedRange();
  const View operand(a);
  Result result;
  return result.Take(operation(result.get(), operand.get(), MPFR_RNDN));
}

}  // namespace

Extended operator+(const Extended& a, const Extended& b) { return Binary<mpfr_add>(a, b); }
Extended operator-(const Extended& a, const Extended& b) { return Binary<mpfr_sub>(a, b); }
Extended operator*(const Extended& a, const Extended& b) { return Binary<mpfr_mul>(a, b); }
Extended operator/(const Extended& a, const Extended& b) { return Binary<mpfr_div>(a, b); }

bool operator<(const Extended& a, const Extended& b) { return mpfr_less_p(View(a).get(), View(b).get()) != 0; }
bool operator>(const Extended& a, const Extended& b) { return mpfr_greater_p(View(a).get(), View(b).get()) != 0; }
bool operator<=(const Extended& a, const Extended& b) {
  return mpfr_lessequal_p(View(a).get(), View(b).get()) != 0;
}
bool operator>=(const Extended& a, const Extended& b) {
  return mpfr_greaterequal_p(View(a).get(), View(b).get()) != 0;
}
bool operator==(const Extended& a, const Extended& b) { return mpfr_equal_p(View(a).get(), View(b).get()) != 0; }

// A formula takes the logarithm of the same few values again and again (the
// bounds of the draws, a2_ratio and a3_a2 in every layer sum), and MPFR's
// logarithm costs as much as a hundred products; so the last results are
// kept, by argument, per thread. The same argument gives the same bits either way.
namespace {

struct LnMemo {
  bool used = false;
  Extended argument;
  Extended result;
};
thread_local LnMemo ln_memo[32];


}  // namespace

Extended Ln(const Extended& value) {
  const ExtendedParts parts = PartsOf(value);
  const uint64_t mixed = (parts.significand ^ static_cast<uint64_t>(parts.exponent)) * 0x9E3779B97F4A7C15u;
  LnMemo& memo = ln_memo[mixed >> 59];
  if (memo.used && ExtendedMpfr::Identical(memo.argument, value)) return memo.result;
  memo = {true, value, Unary<mpfr_log>(value)};
  return memo.result;
}
Extended Exp(const Extended& value) { return Unary<mpfr_exp>(value); }

void Store(double& field, const Extended& value) {
  UseExtendedRange();
  field = mpfr_get_d(View(value).get(), MPFR_RNDN);
}

// The double arithmetic outside the formulas rounds to nearest; the software
// number sets its own range at each operation.
void PrepareExtendedArithmetic() {
  std::fesetround(FE_TONEAREST);
  UseExtendedRange();
}

}  // namespace zorbi
