// Byte-stream builders for unit tests: expressions and statements written
// token by token, and a fresh runtime holding them.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "expr/evaluator.h"
#include "runtime/state.h"

namespace tailrun::test {

struct Bytes {
  std::vector<uint8_t> b;

  Bytes& U8(int v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
  Bytes& I16(int v) { U8(v & 0xFF); U8((v >> 8) & 0xFF); return *this; }
  Bytes& I32(int64_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8((u >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& F64(double d) { uint8_t t[8]; std::memcpy(t, &d, 8); b.insert(b.end(), t, t + 8); return *this; }
  Bytes& Raw(const Bytes& o) { b.insert(b.end(), o.b.begin(), o.b.end()); return *this; }
  Bytes& Raw(std::initializer_list<int> v) { for (int x : v) U8(x); return *this; }

  // Expression tokens.
  Bytes& Num(double d) { return U8(2).U8(7).F64(d); }
  Bytes& Int(int32_t v) { return U8(2).U8(3).I32(v); }
  Bytes& Text(const std::string& s) {
    U8(2).U8(0).I16(static_cast<int>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Var(int type, int number) { return U8(1).U8(type).I16(number); }
  Bytes& Op(int op) { return U8(op); }
  Bytes& End() { return U8(11); }
  // A whole expression holding one number or one text.
  Bytes& ENum(double d) { return Num(d).End(); }
  Bytes& EText(const std::string& s) { return Text(s).End(); }
  // An element token: type, array, then the subscripts as numbers.
  Bytes& Elem(int type, int array, std::initializer_list<double> subs) {
    U8(3).U8(type).I16(array).U8(static_cast<int>(subs.size()));
    for (double s : subs) ENum(s);
    return *this;
  }
  size_t size() const { return b.size(); }
};

// A fresh runtime whose code stream holds the bytes, positioned at 0.
inline void Load(const Bytes& bytes) {
  InitRuntime();
  rt.code.Assign(bytes.b);
}

struct Value {
  uint8_t kind;
  double num;
  std::string str;
};

// Evaluates the expression at position 0 of the bytes.
inline Value Evaluate(const Bytes& bytes) {
  Load(bytes);
  Value v{};
  v.kind = ExpressionEvaluator(v.num, v.str);
  return v;
}

}  // namespace tailrun::test
