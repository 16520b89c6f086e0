// The counted loop's step on the common counters (double and 32-bit), in one
// pass over the counter's pool cell, for kw_next and the decoded loops.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

// The pool cell of a double or 32-bit (code 3 or 5) scalar, or
// null when its number lies outside the pool (the caller raises that).
inline uint8_t* ScalarCell(uint8_t type, int16_t number) {
  std::vector<uint8_t>& pool = rt.storage.numScalars[type];
  const size_t w = type == kDouble ? 8 : 4;
  const size_t off = static_cast<size_t>(static_cast<uint16_t>(number)) * w;
  if (number < 0 || off + w > pool.size()) return nullptr;
  return pool.data() + off;
}

// Adds the step and returns the counter's new value. A double is stored as
// it is; a 32-bit counter stores the rounded sum, which reads back
// unchanged, so it cannot have wrapped.
inline double StepCounter(uint8_t* cell, bool isDouble, double step) {
  if (isDouble) {
    double v;
    std::memcpy(&v, cell, 8);
    v += step;
    std::memcpy(cell, &v, 8);
    return v;
  }
  int32_t i;
  std::memcpy(&i, cell, 4);
  i = Round32(i + step);
  std::memcpy(cell, &i, 4);
  return i;
}

// Whether the loop goes on with the counter at v.
inline bool LoopGoesOn(const ForRecord& rec, double v) {
  return (rec.step < 0 && v >= rec.end) || (rec.step > 0 && v <= rec.end);
}

}  // namespace tailrun
