// Calls of built-in functions as expressions: token 6, the function code,
// the argument expressions, the closing EndMark.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "runtime/errors.h"
#include "test_bytes.h"

namespace tailrun::test {

// Whole argument expressions holding one literal.
inline Bytes N(double d) { return Bytes().ENum(d); }
inline Bytes T(const std::string& s) { return Bytes().EText(s); }

// The call's tokens without the closing EndMark, for nesting.
inline Bytes FnTokens(int code, std::initializer_list<Bytes> args) {
  Bytes b;
  b.U8(6).U8(code);
  for (const Bytes& a : args) b.Raw(a);
  return b;
}
// A call as a whole argument expression.
inline Bytes FnArg(int code, std::initializer_list<Bytes> args) { return FnTokens(code, args).End(); }

// Evaluates the bytes after `setup` ran on the fresh runtime and checks that
// the whole stream was consumed.
inline Value EvalAll(const Bytes& bytes, const std::function<void()>& setup = {}) {
  Load(bytes);
  if (setup) setup();
  Value v{};
  v.kind = ExpressionEvaluator(v.num, v.str);
  EXPECT_EQ(rt.code.pos, rt.code.size) << "the call did not read exactly its operands";
  return v;
}

inline Value Call(int code, std::initializer_list<Bytes> args, const std::function<void()>& setup = {}) {
  return EvalAll(FnTokens(code, args).End(), setup);
}

inline double CallNum(int code, std::initializer_list<Bytes> args) {
  Value v = Call(code, args);
  EXPECT_EQ(v.kind, 0);
  return v.num;
}

inline std::string CallStr(int code, std::initializer_list<Bytes> args) {
  Value v = Call(code, args);
  EXPECT_EQ(v.kind, 1);
  return v.str;
}

// The kind of the error the call raises; fails the test when it raises none.
inline ErrorKind CallError(int code, std::initializer_list<Bytes> args,
                           const std::function<void()>& setup = {}) {
  try {
    Load(FnTokens(code, args).End());
    if (setup) setup();
    double n;
    std::string s;
    ExpressionEvaluator(n, s);
  } catch (const RuntimeError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no error raised";
  return ErrorKind::Unsupported;
}

}  // namespace tailrun::test
