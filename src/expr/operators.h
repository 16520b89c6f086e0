// The expression operators (token bytes 50..75). The arithmetic that loops
// spend their time in is inline; the rest is out of line.
#pragma once
#include <cmath>
#include <cstdint>

#include "expr/evaluator.h"

namespace tailrun {

// The slow path of a non-finite arithmetic result: raises overflow or the
// invalid operation unless an operand was already infinite or not a number.
void CheckArithmetic(double r, double a, double b);

// Operators other than the inline arithmetic below.
void ApplyOtherOperator(Eval& e, uint8_t op);

inline void ApplyOperator(Eval& e, uint8_t op) {
  if (e.kind == 0 && e.nnum >= 2) {
    double& a = e.num[e.nnum - 2];
    double b = e.num[e.nnum - 1];
    double r;
    switch (op) {
      case 54: r = a + b; break;
      case 55: r = a - b; break;
      case 56: r = a * b; break;
      case 57:
        if (b == 0) {
          ApplyOtherOperator(e, op);
          return;
        }
        r = a / b;
        break;
      case 60: r = a == b ? -1.0 : 0.0; break;
      case 61: r = a != b ? -1.0 : 0.0; break;
      case 62: r = a > b ? -1.0 : 0.0; break;
      case 63: r = a < b ? -1.0 : 0.0; break;
      case 64: r = a >= b ? -1.0 : 0.0; break;
      case 65: r = a <= b ? -1.0 : 0.0; break;
      default: ApplyOtherOperator(e, op); return;
    }
    if (!std::isfinite(r)) CheckArithmetic(r, a, b);
    a = r;
    --e.nnum;
    return;
  }
  ApplyOtherOperator(e, op);
}

// The string subtraction: a with every occurrence of b removed, leftmost
// first, while occurrences start at a 1-based position up to 32767.
void RemoveOccurrences(std::string& a, const std::string& b);

// The power rule: repeated squaring for integral exponents within 32 bits,
// e^(b ln a) otherwise.
double Power(double a, double b);
// A numeric division by zero: the invalid operation when the dividend is 0
// or not a number, else the division by zero.
[[noreturn]] void RaiseDivisionByZero(double dividend);

// The multiplicative inverse of a modulo b by downward search.
int32_t ModInverse(int32_t a, int32_t b);

}  // namespace tailrun
