// The statement budget of a fuzzing run, one for the host targets and the
// Windows fuzz driver alike: an input runs at most a fixed number of
// statements (the runtime's fuzzing build counts them down in
// fuzzing::gStepsLeft and calls fuzzing::StepsUsedUp at zero). The count is
// taken in rounds; at the end of every round the harness's own check runs
// too (the host targets weigh the heap, the driver reads the clock) and may
// end the run with an error of its own.
#pragma once
#include <cstdint>

namespace tailrun::fuzz {

// Statements an input may run.
inline constexpr int64_t kMaxStatements = int64_t(1) << 15;

// A fresh budget for the next input: rounds of round statements, check (if
// any) called at the end of each. Clears the marks the runtime sets during a
// run (fuzzing::gPathDependentError, fuzzing::gReadAnAddress).
void StartStatementBudget(int32_t round, void (*check)());

}  // namespace tailrun::fuzz
