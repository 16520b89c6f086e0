#include "objects/control_operands.h"

#include <cstdint>

#include "objects/form_family.h"
#include "objects/object_model.h"
#include "toolkit/forms.h"

namespace tailrun {

double HandleNumber(const void* handle) {
  return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
}

}  // namespace tailrun
