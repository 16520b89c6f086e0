// Operands and conventions shared by the control families: the container
// a control is placed on, handler positions and Boolean reads.
#pragma once
#include <cstdint>

namespace tailrun {

class TWinControl;

// Reads an object operand naming a container (form, panel, group box,
// scroll box, tab control, ...): its toolkit control, or null for an object
// that holds no controls.
TWinControl* ReadContainerOperand();

// The window handle of a control as the reader returns it (0 without one).
double HandleNumber(const void* handle);

}  // namespace tailrun
