/*
 * Turns a formula written as text into operations in postfix order and evaluates them on a stack
 * in extended arithmetic. The parser's methods call each other from the loosest binding operator
 * to the tightest and append an operation once its operands are in place. The constructor then
 * checks the stack height that the list needs, which lets Evaluate run without checks. Variables
 * are stored as positions, so Evaluate needs its values in the order of the names given to the
 * constructor.
 */
#include "tests/generator/formula_evaluator.h"

#include <bit>
#include <cctype>
#include <climits>
#include <cstdint>
#include <stdexcept>

namespace zorbi::testing {
namespace {

// pi to 64 bits, rounded by hand: 0xC90FDAA22168C235 * 2^-62.
Extended PiTimes(int power_of_two) { return ExtendedFromBits(0xC90FDAA22168C235, 1 + power_of_two); }

// The extended number nearest to a decimal without exponent: its digits as
// one integer over a power of ten, both exact, so the one division is the
// only rounding.
Extended NearestToDecimal(const std::string& text) {
  int64_t digits = 0;
  int64_t scale = 1;
  bool fraction = false;
  for (char c : text) {
    if (c == '.') {
      fraction = true;
      continue;
    }
    // The first bound keeps digits * 10 + 9 within int64_t. The second stops before scale passes
    // 10^18, so at most 18 digits may follow the point.
    if (digits > (INT64_MAX - 9) / 10 || (fraction && scale > INT64_MAX / 10)) {
      throw std::invalid_argument("number too long: " + text);
    }
    digits = digits * 10 + (c - '0');
    if (fraction) scale *= 10;
  }
  return Extended(digits) / Extended(scale);
}

}  // namespace

class Formula::Parser {
 public:
  Parser(std::string_view text, const std::vector<std::string>& variables,
         const std::map<std::string, std::string>& macros, std::vector<Op>& ops)
      : text_(text), variables_(variables), macros_(macros), ops_(ops) {}

  void ParseWhole() {
    ParseFormula();
    SkipBlanks();
    if (pos_ != text_.size()) Fail("unexpected text");
  }

 private:
  void ParseFormula() {
    ParseComparison();
    if (!Accept('?')) return;
    ParseFormula();
    Expect(':');
    ParseFormula();
    // Nothing is skipped at run time: "a < b ? c : d" becomes a b < c d select, with both branches
    // computed before one is chosen.
    ops_.push_back({Op::kSelect});
  }

  void ParseComparison() {
    ParseSum();
    if (Accept('<')) {
      ParseSum();
      ops_.push_back({Op::kLess});
    } else if (Accept('>')) {
      ParseSum();
      ops_.push_back({Op::kGreater});
    }
  }

  void ParseSum() {
    ParseProduct();
    for (;;) {
      if (Accept('+')) {
        ParseProduct();
        ops_.push_back({Op::kAdd});
      } else if (Accept('-')) {
        ParseProduct();
        // Appending inside the loop groups from the left: a - b - c becomes a b - c -, that is (a
        // - b) - c. The grouping also fixes the order of rounding.
        ops_.push_back({Op::kSubtract});
      } else {
        return;
      }
    }
  }

  void ParseProduct() {
    ParseUnary();
    for (;;) {
      if (Accept('*')) {
        ParseUnary();
        ops_.push_back({Op::kMultiply});
      } else if (Accept('/')) {
        ParseUnary();
        ops_.push_back({Op::kDivide});
      } else {
        return;
      }
    }
  }

  void ParseUnary() {
    if (Accept('-')) {
      ParseUnary();
      ops_.push_back({Op::kNegate});
      return;
    }
    ParsePrimary();
  }

  void ParsePrimary() {
    SkipBlanks();
    if (Accept('(')) {
      ParseFormula();
      Expect(')');
      return;
    }
    // Tested before the digits, which would read the 2 alone and leave pi as unexpected text. The
    // doubling goes into the exponent, so no product is rounded.
    if (text_.substr(pos_, 3) == "2pi") {
      pos_ += 3;
      ops_.push_back({Op::kConstant, PiTimes(1)});
      return;
    }
    if (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0)) {
      std::size_t start = pos_;
      while (pos_ < text_.size() &&
             (std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0 || text_[pos_] == '.')) {
        ++pos_;
      }
      std::string number(text_.substr(start, pos_ - start));
      ops_.push_back({Op::kConstant, NearestToDecimal(number)});
      return;
    }
    std::string name = ParseName();
    if (name == "pi") {
      ops_.push_back({Op::kConstant, PiTimes(0)});
    } else if (name == "eps0_constant") {
      ops_.push_back({Op::kConstant, Ext(std::bit_cast<double>(uint64_t{0x3DA3719207EB93B1}))});
    } else if (name == "ln") {
      Expect('(');
      ParseFormula();
      Expect(')');
      ops_.push_back({Op::kLn});
    } else if (auto macro = macros_.find(name); macro != macros_.end()) {
      // A macro gets its own parser on the same ops_ and must be a whole formula, so it acts as if
      // in parentheses: with m standing for a + b, "m * c" gives a b + c *. Macros may use other
      // macros but must not lead back to themselves.
      Parser inner(macro->second, variables_, macros_, ops_);
      inner.ParseWhole();
    } else {
      for (std::size_t i = 0; i < variables_.size(); ++i) {
        if (variables_[i] == name) {
          ops_.push_back({Op::kVariable, 0, static_cast<int>(i)});
          return;
        }
      }
      Fail("unknown name " + name);
    }
  }

  std::string ParseName() {
    SkipBlanks();
    std::size_t start = pos_;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) != 0 || text_[pos_] == '_')) {
      ++pos_;
    }
    if (pos_ == start) Fail("name expected");
    return std::string(text_.substr(start, pos_ - start));
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  bool Accept(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Accept(c)) Fail(std::string("'") + c + "' expected");
  }

  [[noreturn]] void Fail(const std::string& what) {
    throw std::invalid_argument(what + " at " + std::to_string(pos_) + " in \"" +
                                std::string(text_) + "\"");
  }

  std::string_view text_;
  const std::vector<std::string>& variables_;
  const std::map<std::string, std::string>& macros_;
  std::vector<Op>& ops_;
  std::size_t pos_ = 0;
};

Formula::Formula(std::string_view text, const std::vector<std::string>& variables,
                 const std::map<std::string, std::string>& macros) {
  Parser(text, variables, macros, ops_).ParseWhole();
  // Replays the stack height without values: operands add one, two-operand operations take one
  // away, and select turns three into one. "a < b ? c : d" goes 1, 2, 1, 2, 3, 1, so it needs
  // three places. Only operands raise the height, so the limit is tested there.
  int depth = 0;
  for (const Op& op : ops_) {
    if (op.kind == Op::kConstant || op.kind == Op::kVariable) {
      if (++depth > kMaxDepth) throw std::invalid_argument("formula too deep");
    } else if (op.kind == Op::kSelect) {
      depth -= 2;
    } else if (op.kind != Op::kNegate && op.kind != Op::kLn) {
      depth -= 1;
    }
  }
}

Extended Formula::Evaluate(const std::vector<double>& values) const {
  Extended stack[kMaxDepth];
  int top = 0;
  for (const Op& op : ops_) {
    switch (op.kind) {
      case Op::kConstant:
        stack[top++] = op.constant;
        continue;
      case Op::kVariable:
        stack[top++] = Ext(values[static_cast<std::size_t>(op.slot)]);
        continue;
      case Op::kNegate:
        stack[top - 1] = -stack[top - 1];
        continue;
      case Op::kLn:
        stack[top - 1] = Ln(stack[top - 1]);
        continue;
      case Op::kSelect:
        top -= 2;
        // After top drops by two, the condition is at top - 1 and the branches still lie above it,
        // at top and top + 1. The chosen one overwrites the condition.
        stack[top - 1] = stack[top - 1] != 0 ? stack[top] : stack[top + 1];
        continue;
      default:
        break;
    }
    // The right operand was pushed last, so it comes off first; the result replaces the left one
    // in place.
    const Extended right = stack[--top];
    Extended& left = stack[top - 1];
    switch (op.kind) {
      case Op::kAdd:
        left = left + right;
        break;
      case Op::kSubtract:
        left = left - right;
        break;
      case Op::kMultiply:
        left = left * right;
        break;
      case Op::kDivide:
        left = left / right;
        break;
      case Op::kLess:
        left = left < right ? 1 : 0;
        break;
      case Op::kGreater:
        left = left > right ? 1 : 0;
        break;
      default:
        break;
    }
  }
  // A whole formula leaves exactly one value.
  return stack[0];
}

}  // namespace zorbi::testing
