#include "statement_budget.h"

#include <string>

#include "runtime/errors.h"
#include "runtime/fuzzing.h"

namespace tailrun {

namespace {
int32_t gRound = 1;
void (*gCheck)() = nullptr;
int64_t gStatementsDone = 0;
}  // namespace

void fuzz::StartStatementBudget(int32_t round, void (*check)()) {
  gRound = round;
  gCheck = check;
  gStatementsDone = 0;
  fuzzing::gStepsLeft = round;
  fuzzing::gPathDependentError = false;
  fuzzing::gReadAnAddress = false;
}

namespace fuzzing {

int32_t gStepsLeft = 0;
bool gPathDependentError = false;
bool gReadAnAddress = false;

void StepsUsedUp() {
  gStatementsDone += gRound - gStepsLeft;
  if (gStatementsDone >= fuzz::kMaxStatements)
    RaiseOutOfMemory("the fuzzing budget of " + std::to_string(fuzz::kMaxStatements) + " statements is used up");
  if (gCheck) gCheck();
  gStepsLeft = gRound;
}

}  // namespace fuzzing

}  // namespace tailrun
