// The postfix expression evaluator. One evaluation reads tokens from the
// current code position through its EndMark, on two fixed stacks of its own,
// and leaves its result in the outputs it was given.
#pragma once
#include <array>
#include <cstdint>
#include <new>
#include <string>

#include "runtime/errors.h"
#include "runtime/fuzzing.h"

namespace tailrun {

inline constexpr int kNumStackSize = 11;
inline constexpr int kStrStackSize = 8;
inline constexpr uint8_t kEndMark = 11;
inline constexpr uint8_t kContinueMark = 33;

[[noreturn]] void RaiseEvalStackFull(bool text);

// One evaluation's stacks. The string slots are constructed only when a
// string is first pushed into them, so an evaluation that pushes no string
// constructs and destroys none.
class Eval {
 public:
  Eval() = default;
  Eval(const Eval&) = delete;
  Eval& operator=(const Eval&) = delete;
  ~Eval() {
    for (int i = 0; i < strLive; ++i) Str(i).~basic_string();
  }

  double num[kNumStackSize + 1];  // entry 0 is read as the result even when popped
  int nnum = 0;
  int nstr = 0;
  uint8_t kind = 1;  // ResultKind: 1 string, 0 number
  // The outputs of the evaluation, for the few tokens that store into them
  // directly (the data read, the line input); strOut is null when only the
  // number is wanted.
  double* numOut = nullptr;
  std::string* strOut = nullptr;

  std::string& Str(int i) { return *std::launder(reinterpret_cast<std::string*>(strBuf + i * sizeof(std::string))); }

  void PushNum(double v) {
    if (nnum >= kNumStackSize) RaiseEvalStackFull(false);
    num[nnum++] = v;
    kind = 0;
  }
  // Returns the slot for a new string (constructed empty if it never was).
  std::string& PushStrSlot() {
    if (nstr >= kStrStackSize) RaiseEvalStackFull(true);
    if (nstr == strLive) {
      new (strBuf + nstr * sizeof(std::string)) std::string();
      ++strLive;
    }
    kind = 1;
    return Str(nstr++);
  }
  void PushStr(const std::string& s) {
#ifdef TAILRUN_FUZZING
    fuzzing::ChargeBytes(s.size());
#endif
    PushStrSlot() = s;
  }
  void PushStr(std::string&& s) { PushStrSlot() = std::move(s); }
  void PushStr(const char* s, size_t n) { PushStrSlot().assign(s, n); }
  // Pushes a value with the kind its evaluation produced.
  void PushValue(uint8_t valueKind, double n, std::string&& s) {
    if (valueKind == 1) PushStr(std::move(s));
    else PushNum(n);
  }

  int LiveStrings() const { return strLive; }

 private:
  int strLive = 0;
  alignas(std::string) unsigned char strBuf[kStrStackSize * sizeof(std::string)];
};

// Evaluates one expression at the current code position. Returns ResultKind.
uint8_t ExpressionEvaluator(double& numOut, std::string& strOut);

// Hand-over points of the decoded expressions (src/expr/decoded_expr.*):
// the full token loop from the current code position with n numbers pending;
// the same after a program function whose result is a text (pushes it and
// runs the continuation check first). strOut is null when only the number
// is wanted. Both return ResultKind.
uint8_t ContinueExpression(const double* num, int n, double& numOut, std::string* strOut);
uint8_t ContinueAfterTextResult(const double* num, int n, double& numOut, std::string* strOut);
// The same after a token that gave the text `text` (moved onto the stack).
uint8_t ContinueWithText(const double* num, int n, std::string& text, double& numOut, std::string* strOut);
// Goes on with the token loop on e (whose first token ran outside it) from
// the current position through the end mark, and gives the text the
// evaluation ends with ("" for a number).
std::string FinishTextEvaluation(Eval& e);
// After a call: a ContinueMark at the current position runs the statements
// that follow it as a nested activation.
void ContinuationCheck();

// Reads a subscript list (count byte, then max(1, count) expressions) into
// subs (room for 5); returns the number of subscripts.
int ReadSubscripts(double* subs);

// Argument helpers for statements and built-ins: each evaluates one complete
// expression into temporaries of its own.
double EvalNumber();
void EvalText(std::string& out);
// When the expression at the current position is a lone text variable
// (variable token, type 0, number, EndMark), consumes it and returns that
// variable's text, to be read at once; otherwise consumes nothing and
// returns null.
const std::string* LoneTextVariable();
std::string EvalText();
// Evaluates the rest of an expression whose first operand, a text, has
// already been read and is passed in; returns ResultKind.
uint8_t ContinueAfterText(const std::string& first, double& numOut, std::string& strOut);
// Evaluates into both outputs and returns the kind.
inline uint8_t EvalValue(double& n, std::string& s) { return ExpressionEvaluator(n, s); }

// Built-in functions: each reads its own arguments from the code stream and
// pushes exactly one value (or nothing, where its row says so).
using BuiltinHandler = void (*)(Eval&);
extern const std::array<BuiltinHandler, 256> gBuiltins;

}  // namespace tailrun
