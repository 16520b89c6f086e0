// The object statements: op_object names an object by its index,
// op_object_element an element of an object array; both hand the object and
// the selector to the property writer. (The object-parameter form is part
// of op_let_param.)
#include "exec/executor.h"
#include "objects/object_model.h"
#include "runtime/state.h"

namespace tailrun {

bool op_object() {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t index = cs.I16();
  uint8_t selector = cs.U8();
  PropertyWriter(type, index, selector);
  return false;
}

bool op_object_element() {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t array = cs.I16();
  int32_t index = ObjectArrayIndex(type, array);
  uint8_t selector = cs.U8();
  PropertyWriter(type, index, selector);
  return false;
}

}  // namespace tailrun
