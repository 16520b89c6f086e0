// The operands that many selectors share: object operands, reference
// arguments, and the conversions every property follows.
#include "exec/decoded_args.h"
#include "exec/frames.h"
#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

// The slot holds an index that is already resolved. Only that index is returned; the type comes
// from the operand that named the slot.
int32_t ObjectParameterIndex(uint8_t slot) {
  CheckSlot(slot);
  return RefSlotOf(CurrentFrame(), slot).index;
}

// The index is not checked here; that is left to whoever uses the reference, for example through
// ObjectLookup.
ObjectRef ReadObjectOperand() {
  CodeStream& cs = rt.code;
  ObjectRef r;
  const uint8_t kind = cs.U8();
  r.type = cs.U8();
  if (kind == 12) {
    r.index = ObjectParameterIndex(cs.U8());
    return r;
  }
  const int16_t id = cs.I16();
  r.index = kind == 29 ? ObjectArrayIndex(r.type, id) : id;
  return r;
}

// Type comes before kind, the reverse of ReadObjectOperand. Without elements, kind 29 is treated
// as a plain index and no subscripts are read.
ObjectRef ReadReferenceArgument(bool elements) {
  CodeStream& cs = rt.code;
  ObjectRef r;
  r.type = cs.U8();
  const uint8_t kind = cs.U8();
  if (kind == 12) {
    r.index = ObjectParameterIndex(cs.U8());
    return r;
  }
  const int16_t id = cs.I16();
  r.index = elements && kind == 29 ? ObjectArrayIndex(r.type, id) : id;
  return r;
}

// A numeric argument; on its decoded form while a decoded object statement
// or read runs the handler.
double ArgNumber() {
  double n;
  if (gDecodedArgumentScopes > 0 && RunDecodedArgument(n)) return n;
  return EvalNumber();
}
int32_t ArgRounded() { return Round32(ArgNumber()); }
int32_t ArgTruncated() { return Trunc32(ArgNumber()); }
uint8_t ArgRoundedBoolean() { return static_cast<uint8_t>(Round32(ArgNumber())); }
bool ArgNonzeroBoolean() { return ArgNumber() != 0; }
std::string ArgText() { return EvalText(); }
std::string_view ArgTextView(std::string& held) {
  std::string_view text;
  if (gDecodedArgumentScopes > 0 && RunDecodedText(text)) return text;
  EvalText(held);
  return held;
}
void SkipSeparator() { rt.code.U8(); }
int32_t ReadHandlerPosition() { return rt.code.I32(); }

}  // namespace tailrun
