// What the control families share when they place a control: the container
// an object operand names (a form, or any control object that is a
// window: group boxes, scroll boxes, tab controls, ...), and the client
// size written through the control's outer size.
#pragma once
#include <cstdint>

namespace tailrun {

class TControl;
class TWinControl;
class ObjectInstance;

// Reads an ObjectOperand and gives the container it names (null for an
// object that cannot hold controls).
TWinControl* ReadParentContainer();
// Reads an ObjectOperand and makes its container the control's parent; an
// object that cannot hold controls, or one that sits on the control
// itself (a loop of parents), leaves the parent as it was.
void ReadParentOf(TControl& control);
// The container an object names, without reading anything.
TWinControl* ContainerObject(uint8_t type, int32_t index);

// Client width and height of a control, and setting them by its outer size.
int ControlClientWidth(TControl& c);
int ControlClientHeight(TControl& c);
void SetControlClientWidth(TControl& c, int width);
void SetControlClientHeight(TControl& c, int height);

}  // namespace tailrun
