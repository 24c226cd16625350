// A small evaluator for formulas written as text, as an independent
// reference for the model: every operation in extended precision, products
// and quotients left to right, sums after them, parenthesised groups first.
//
// Grammar:
//   formula    := comparison [ "?" formula ":" formula ]
//   comparison := sum [ ("<" | ">") sum ]
//   sum        := product { ("+" | "-") product }
//   product    := unary { ("*" | "/") unary }
//   unary      := "-" unary | primary
//   primary    := number | "pi" | "2pi" | "eps0_constant" | name
//               | "ln" "(" formula ")" | "(" formula ")"
// A number is read as the nearest extended value (so "0.001" is not the
// double 0.001); "2pi" is the single constant twice pi. A name is either a
// variable, read as its stored double, or a macro that stands for its own
// formula in parentheses.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "generator/extended.h"

namespace zorbi::testing {

class Formula {
 public:
  // Throws std::invalid_argument on a malformed text or an unknown name.
  Formula(std::string_view text, const std::vector<std::string>& variables,
          const std::map<std::string, std::string>& macros);

  // `values[i]` is the variable variables[i] of the constructor.
  Extended Evaluate(const std::vector<double>& values) const;

 private:
  struct Op {
    enum Kind {
      kConstant,
      kVariable,
      kAdd,
      kSubtract,
      kMultiply,
      kDivide,
      kNegate,
      kLn,
      kLess,
      kGreater,
      kSelect
    };
    Kind kind;
    Extended constant = 0;
    int slot = 0;
  };
  class Parser;
  static constexpr int kMaxDepth = 64;

  std::vector<Op> ops_;  // postfix order
};

}  // namespace zorbi::testing
