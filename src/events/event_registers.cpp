/*
 * Defines the event dispatch's shared state and ties its clearing to the registers reset stage.
 */
#include "events/event_registers.h"

#include "runtime/reset_registry.h"

namespace tailrun {

int32_t LastMouseX = 0;
int32_t LastMouseY = 0;
bool ClosingFlag = false;
bool MouseGuard = false;
bool MeasureBusy = false;
int32_t HintHandler = 0;

// Repeats the initialisers above: change both together.
void ResetEventRegisters() {
  LastMouseX = LastMouseY = 0;
  ClosingFlag = MouseGuard = MeasureBusy = false;
  HintHandler = 0;
}

namespace {
// Hands the function over by its construction; no code here calls it directly.
const StateReset kEventRegistersReset(ResetStage::Registers, ResetEventRegisters);
}  // namespace

}  // namespace tailrun
