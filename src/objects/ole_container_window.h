// The window of an automation container (type 86): in the Windows build a
// toolkit control on a window control of the program; the host build has
// no window toolkit and stops the program where a parent is given.
#pragma once
#include <cstdint>

#include "events/dispatchers.h"

namespace tailrun {

struct TOLEContainers;
struct ObjectRef;

// Puts the container's window on the parent (a form or another window
// control of the program); an operand that cannot hold controls leaves it
// where it was.
void OleContainerSetParent(TOLEContainers& c, const ObjectRef& parent);
// The geometry and looks of the record go to the window, if it has one.
void OleContainerWindowChanged(TOLEContainers& c);
// The window's bounds back into the record (after alignment or moves).
void OleContainerReadBounds(TOLEContainers& c);
// Connects the event whose handler was assigned, once there is a window.
bool OleContainerHookEvent(TOLEContainers& c, EventKind event);
// The window control, or null before a parent gave one.
const TComponent* OleContainerWindowComponent(const TOLEContainers& c);

}  // namespace tailrun
