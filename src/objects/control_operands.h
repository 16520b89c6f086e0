// What the control families share besides the container operand of
// picture_objects.h: the window handle as the reader returns it.
#pragma once
#include <cstdint>

#include "objects/picture_objects.h"

namespace tailrun {

class TWinControl;

// The container operand (ReadContainerOperand) is in picture_objects.h.

// The window handle of a control as the reader returns it (0 without one).
double HandleNumber(const void* handle);

}  // namespace tailrun
