/*
 * Resolves object operands to containers, reparents controls without forming loops, and converts
 * between client and outer size.
 */
#include "objects/control_parent.h"

#include "objects/form_family.h"
#include "objects/object_model.h"
#include "toolkit/forms.h"

namespace tailrun {

TWinControl* ContainerObject(uint8_t type, int32_t index) {
  if (type == kObjForm) return &FormOf(index);
  return dynamic_cast<TWinControl*>(&ObjectLookup(type, index));
}

TWinControl* ReadParentContainer() {
  ObjectRef r = ReadObjectOperand();
  return ContainerObject(r.type, r.index);
}

void ReadParentOf(TControl& control) {
  TWinControl* parent = ReadParentContainer();
  if (!parent) return;
  // Climbs from the new parent to the top. Meeting the control on the way, or as the parent
  // itself, means it would end up inside itself, so the parent stays.
  for (TControl* c = parent; c; c = c->Parent())
    if (c == &control) return;
  control.SetParent(parent);
}

int ControlClientWidth(TControl& c) {
  TRect r = c.ClientRect();
  return r.Right - r.Left;
}
int ControlClientHeight(TControl& c) {
  TRect r = c.ClientRect();
  return r.Bottom - r.Top;
}
// Adds the current border to the wanted client size: with outer width 200 and client width 184,
// asking for 300 sets 300 + 200 - 184 = 316.
void SetControlClientWidth(TControl& c, int width) { c.SetWidth(width + c.Width() - ControlClientWidth(c)); }
void SetControlClientHeight(TControl& c, int height) { c.SetHeight(height + c.Height() - ControlClientHeight(c)); }

}  // namespace tailrun
