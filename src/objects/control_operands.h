// What the standard-control families share: the parent operand (a form or
// any windowed control of the program), and the window handle as a number.
#pragma once
#include <cstdint>

#include "objects/form_family.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "toolkit/forms.h"

namespace tailrun::controls {

// Reads an object operand that names the container a control goes into.
inline TWinControl* ReadParentOperand() {
  ObjectRef r = ReadObjectOperand();
  if (r.type == kObjForm) return &FormOf(r.index);
  auto* parent = dynamic_cast<TWinControl*>(&ObjectLookup(r.type, r.index));
  if (!parent) RaiseDamaged(ObjectTypeName(r.type) + " cannot hold controls");
  return parent;
}

inline double HandleNumber(HWND h) { return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h))); }

}  // namespace tailrun::controls
