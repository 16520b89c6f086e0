// The structure-aware side of the fuzz targets: turns the fuzzer's bytes
// into a well-formed program image, reading every opcode, token, operator
// and built-in from the encoding tables the runtime and tailasm share. The
// bytes are choices (which statement, which operand, which type), so a
// mutation of one byte changes one choice and the image stays well formed.
//
// The image declares scalars and arrays of every storage type, holds a few
// functions that take numeric arguments and return a result, and runs
// statements (assignments to scalars, elements and parameters, conditions,
// jumps, counted loops, calls, output, and any other statement row walked
// from its layout) over expressions of every operator, variable, element,
// parameter, literal, call and built-in form.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tailrun::fuzz {

// The fuzzer's bytes, read as a stream of choices; past the end every
// choice is 0 (the first, simplest alternative).
class Choices {
 public:
  Choices(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  // 0 .. n - 1.
  int Pick(int n) { return n <= 1 ? 0 : Byte() % n; }
  bool Empty() const { return p_ >= end_; }
  const uint8_t* Rest() const { return p_; }
  size_t RestSize() const { return static_cast<size_t>(end_ - p_); }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

struct GeneratedProgram {
  std::vector<uint8_t> image;
  // The code address of every subroutine block, in image order.
  std::vector<uint32_t> subs;
};

// Builds a program from the choices. doEvents: the handlers and the main
// block may pump messages (the events target fires events from there).
GeneratedProgram GenerateProgram(Choices& in, bool doEvents = false);

}  // namespace tailrun::fuzz
