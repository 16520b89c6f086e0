// Fuzzing builds only (TAILRUN_FUZZING): every statement the executor runs
// (and every long stretch of work inside one) draws on a budget, so that an
// image that loops forever still ends. The
// fuzzing harness defines the budget; normal builds compile none of this.
#pragma once
#ifdef TAILRUN_FUZZING
#include <cstddef>
#include <cstdint>

namespace tailrun::fuzzing {

// Statements left before StepsUsedUp is called.
extern int32_t gStepsLeft;

// Raises a RuntimeError when the run has used up its budget (statements or
// heap); otherwise sets gStepsLeft again.
void StepsUsedUp();

// Set when the run raised an error whose moment depends on the frames of
// the path that runs (the native stack ran out, the heap budget was used
// up), even when a callback loop or a handler caught it and the program went
// on. Cleared for every input.
extern bool gPathDependentError;

// Set when the run read the memory address of a variable, an element, a
// record or a memory stream's buffer, or tried to read or write memory at
// an address: where storage lies depends on what the heap held before (a
// decoded form, another run). Cleared for every input.
extern bool gReadAnAddress;

// For work inside one statement that can run long: counts as n statements.
inline void ChargeSteps(int32_t n) {
  if ((gStepsLeft -= n) < 0) StepsUsedUp();
}
// Copying texts: one statement per 4 KiB.
inline void ChargeBytes(size_t n) {
  if (n >= 4096) ChargeSteps(static_cast<int32_t>(n >> 12));
}

}  // namespace tailrun::fuzzing
#endif
