// The shared registers of event dispatch: the last mouse position seen by
// the mouse dispatchers and the three guard flags that keep events from
// interfering with each other on the one thread.
#pragma once
#include <cstdint>

namespace tailrun {

extern int32_t LastMouseX;
extern int32_t LastMouseY;
// Set while a form is being closed without a close handler (or is freed by
// one); the next form resize clears it, as does a form repaint.
extern bool ClosingFlag;
// Set while a form's resize handler or a mouse-move handler runs.
extern bool MouseGuard;
// Set while a combo box's owner-draw handler runs.
extern bool MeasureBusy;
// The application's hint handler (a code address, 0 for none).
extern int32_t HintHandler;

// Program start: every register back to its initial value.
void ResetEventRegisters();

}  // namespace tailrun
