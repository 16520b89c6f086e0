// What happens at the start of every statement, on the byte path and on the
// decoded path alike: the position recorded for the error report and, in
// fuzzing builds, one statement drawn from the budget. Per-statement hooks
// (tracing, profiling) belong here, so that both paths call them.
#pragma once
#include <cstdint>

#include "runtime/fuzzing.h"
#include "runtime/state.h"
#include "runtime/trace.h"

namespace tailrun {

inline void BeginStatement(uint32_t position) {
  rt.statementStart = position;
  if (gStatementHook) [[unlikely]] OnStatement(position);
#ifdef TAILRUN_FUZZING
  if (--fuzzing::gStepsLeft < 0) fuzzing::StepsUsedUp();
#endif
}

}  // namespace tailrun
