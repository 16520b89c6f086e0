/*
 * Collects callbacks in a fixed table as StateReset objects are constructed, then runs either the
 * resets or the releases, grouped by stage.
 */
#include "runtime/reset_registry.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace tailrun {

namespace {

struct Entry {
  ResetStage stage;
  StateFunction reset;
  StateFunction release;
};

// Constant-initialised, so that registrars of every unit find it ready
// whatever the order of static initialisation.
constexpr int kMaxEntries = 32;
Entry gEntries[kMaxEntries];
int gCount = 0;

// Scans the whole table once per stage, so entries sharing a stage run in the order they were
// registered.
void RunStages(StateFunction Entry::*which) {
  for (ResetStage stage : {ResetStage::Derived, ResetStage::Instances, ResetStage::Services, ResetStage::Registers})
    for (int i = 0; i < gCount; ++i)
      if (gEntries[i].stage == stage) (gEntries[i].*which)();
}

}  // namespace

StateReset::StateReset(ResetStage stage, StateFunction reset, StateFunction release) {
  if (gCount == kMaxEntries) {
    std::fputs("tailrun: too many state resets registered\n", stderr);
    std::abort();
  }
  // Storing the reset in place of a null release lets RunStages call through either member without
  // a check.
  gEntries[gCount++] = Entry{stage, reset, release ? release : reset};
}

void ResetRegisteredState() { RunStages(&Entry::reset); }
void ReleaseRegisteredState() { RunStages(&Entry::release); }

}  // namespace tailrun
