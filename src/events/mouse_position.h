// The last mouse position that the event dispatch has seen, in the
// coordinates of the control that reported it. Written by the mouse event
// dispatchers, read by the mouse built-in functions; 0 until an event sets
// them.
#pragma once
#include <cstdint>

namespace tailrun {

inline int32_t LastMouseX = 0;
inline int32_t LastMouseY = 0;

}  // namespace tailrun
