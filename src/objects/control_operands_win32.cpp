#include "objects/control_operands.h"

#include <cstdint>

#include "objects/form_family.h"
#include "objects/object_model.h"
#include "toolkit/forms.h"

namespace tailrun {

TWinControl* ReadContainerOperand() {
  ObjectRef r = ReadObjectOperand();
  if (r.type == kObjForm) return &FormOf(r.index);
  ObjectInstance& instance = ObjectLookup(r.type, r.index);
  return dynamic_cast<TWinControl*>(&instance);
}

double HandleNumber(const void* handle) {
  return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
}

}  // namespace tailrun
