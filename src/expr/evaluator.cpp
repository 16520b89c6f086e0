#include "expr/evaluator.h"

#include <cmath>
#include <cstring>

#include "exec/executor.h"
#include "exec/frames.h"
#include "expr/conversions.h"
#include "expr/operators.h"
#include "objects/object_model.h"
#include "platform/platform.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

void RaiseEvalStackFull(bool text) {
  RaiseDamaged(text ? "expression holds more than 8 pending texts"
                    : "expression holds more than 11 pending numbers");
}

namespace {

enum : uint8_t {
#define TOKEN(code, name, mnemonic, layout) name = code,
#define OPERATOR(code, name, mnemonic, infix, precedence) name = code,
#include "expr/token_table.def"
};

// A variant adapts to the expression around it.
void PushVariant(Eval& e, const VariantCell& c) {
  switch (c.tag) {
    case kVarText:
      if (e.kind != 0) e.PushStr(c.s);
      else e.PushNum(TextToNumber(c.s));
      break;
    case kVarExtended:
      if (e.kind == 1 && e.nstr >= 1) e.PushStr(GeneralForm(c.x, 15));
      else e.PushNum(static_cast<double>(c.x));
      break;
    default:
      if (e.kind == 1 && e.nstr >= 1) e.PushStr(IntToText(c.i));
      else e.PushNum(c.i);
      break;
  }
}

// Pushes array element `pos` of element type `type`.
void PushElement(Eval& e, uint8_t type, int64_t pos) {
  Storage& st = rt.storage;
  switch (type) {
    case kText: e.PushStr(st.TextElement(pos)); break;
    case kFixedText: Storage::ReadFixed(st.FixedElement(pos), e.PushStrSlot()); break;
    case kVariant: PushVariant(e, st.VariantAt(pos)); break;
    default: e.PushNum(st.LoadNumElement(type, pos)); break;
  }
}

void TokVariableRead(Eval& e) {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t number = cs.I16();
  Storage& st = rt.storage;
  switch (type) {
    case kText: e.PushStr(st.TextScalar(number)); break;
    case kFixedText: Storage::ReadFixed(st.FixedScalar(number), e.PushStrSlot()); break;
    case kVariant: PushVariant(e, st.VariantScalar(number)); break;
    default:
      if (type <= kDouble) e.PushNum(st.LoadNumScalar(type, number));
      break;
  }
}

void TokLiteralRead(Eval& e) {
  CodeStream& cs = rt.code;
  switch (cs.U8()) {
    case 0: {
      uint16_t n = cs.U16();
      cs.Text(n, e.PushStrSlot());
      break;
    }
    case 1: e.PushNum(cs.U8()); break;
    case 2: e.PushNum(cs.I16()); break;
    case 3: case 5: e.PushNum(cs.I32()); break;
    case 4: e.PushNum(cs.U16()); break;
    case 6: e.PushNum(cs.F32()); break;
    case 7: e.PushNum(cs.F64()); break;
    default: break;
  }
}

void TokArrayElementRead(Eval& e) {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t number = cs.I16();
  double subs[kMaxDims];
  int n = ReadSubscripts(subs);
  if (type > kVariant) return;
  PushElement(e, type, rt.storage.ElementIndex(type, number, subs, n));
}

void TokParameterRead(Eval& e) {
  CodeStream& cs = rt.code;
  uint8_t kind = cs.U8();
  uint8_t slot = cs.U8();
  CheckSlot(slot);
  int32_t f = CurrentFrame();
  switch (kind) {
    case 0: e.PushStr(StringSlot(f, slot)); return;
    case 1: e.PushNum(static_cast<uint8_t>(Round32(NumericSlot(f, slot)))); return;
    case 2: e.PushNum(static_cast<int16_t>(Round32(NumericSlot(f, slot)))); return;
    case 3: case 5: e.PushNum(Round32(NumericSlot(f, slot))); return;
    case 4: e.PushNum(static_cast<uint16_t>(Round32(NumericSlot(f, slot)))); return;
    case 6: case 7: e.PushNum(NumericSlot(f, slot)); return;
    case 9: PushVariant(e, rt.storage.VariantAt(RefSlotOf(f, slot).index)); return;
    default: break;
  }
  if ((kind >= 13 && kind <= 20) || kind == 22) {
    uint8_t type = kind == 22 ? uint8_t{kVariant} : static_cast<uint8_t>(kind - 13);
    int32_t array = RefSlotOf(f, slot).index;
    double subs[kMaxDims];
    int n = ReadSubscripts(subs);
    if (array < -32768 || array > 32767) RaiseDamaged("array reference " + std::to_string(array) + " outside the table");
    PushElement(e, type, rt.storage.ElementIndex(type, static_cast<int16_t>(array), subs, n));
    return;
  }
  uint8_t selector = cs.U8();
  if (kind >= 30) PropertyReader(kind, RefSlotOf(f, slot).index, selector, e);
}

// Pushes the result of a program function with result type r.
void PushFunctionResult(Eval& e, uint8_t r) {
  FunctionResults& fr = rt.results;
  if (r == 0 || (r == 9 && fr.isText0)) e.PushStr(fr.str[0]);
  else e.PushNum(fr.num[0]);
}

// After a call: a ContinueMark runs the statements that follow it as a nested
// activation; any other byte is left for the expression.
void ContinuationCheck() {
  CodeStream& cs = rt.code;
  if (cs.pos < cs.size && cs.data[cs.pos] == kContinueMark) {
    ++cs.pos;
    StatementExecutor();
  }
}

void TokCallFunctionRead(Eval& e, bool computedAddress) {
  CodeStream& cs = rt.code;
  uint8_t r = cs.U8();
  uint8_t count = cs.U8();
  int64_t address = computedAddress ? Round32(EvalNumber()) : static_cast<int64_t>(cs.U32());
  ReadArguments(count);
  EnterBody(address, true);
  PushFunctionResult(e, r);
  ContinuationCheck();
}

void TokCallVariadicRead(Eval& e, bool computedAddress) {
  CodeStream& cs = rt.code;
  uint8_t r = cs.U8();
  cs.U8();
  int64_t address = computedAddress ? Round32(EvalNumber()) : static_cast<int64_t>(cs.U32());
  ReadVariadicList();
  EnterBody(address, false);
  PushFunctionResult(e, r);
}

void TokObjectPropertyRead(Eval& e, bool element) {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t number = cs.I16();
  int32_t index = element ? ObjectArrayIndex(type, number) : number;
  uint8_t selector = cs.U8();
  PropertyReader(type, index, selector, e);
}

}  // namespace

int ReadSubscripts(double* subs) {
  uint8_t count = rt.code.U8();
  int n = count == 0 ? 1 : count;
  if (n > kMaxDims) RaiseDamaged("subscript list of " + std::to_string(n) + " subscripts");
  for (int i = 0; i < n; ++i) subs[i] = EvalNumber();
  return n;
}

uint8_t ExpressionEvaluator(double& numOut, std::string& strOut) {
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  numOut = 0.0;
  strOut.clear();
  Eval e;
  e.num[0] = 0.0;
  CodeStream& cs = rt.code;
  for (;;) {
    if (cs.pos >= cs.size) break;
    uint8_t tok = cs.data[cs.pos++];
    if (tok == EndMark || cs.pos >= cs.size) break;
    switch (tok) {
      case TokVariable: TokVariableRead(e); break;
      case TokLiteral: TokLiteralRead(e); break;
      case TokArrayElement: TokArrayElementRead(e); break;
      case TokBuiltin: {
        BuiltinHandler h = gBuiltins[cs.U8()];
        if (h) h(e);
        break;
      }
      case TokObjectProperty: TokObjectPropertyRead(e, false); break;
      case TokObjectArrayProperty: TokObjectPropertyRead(e, true); break;
      case TokParameter: TokParameterRead(e); break;
      case TokCallFunction: TokCallFunctionRead(e, false); break;
      case TokCallFunctionAt: TokCallFunctionRead(e, true); break;
      case TokCallVariadic: TokCallVariadicRead(e, false); break;
      case TokCallVariadicAt: TokCallVariadicRead(e, true); break;
      case TokCallLibrary: RaiseUnsupported("library calls are not available in this build");
      case TokRecordField: case TokRecordArrayField: case TokRecordSize:
      case TokRecordAddress: case TokRecordArrayAddress:
        RaiseUnsupported("records are not available in this build");
      default:
        if (tok >= OpAnd && tok <= OpCharAt) ApplyOperator(e, tok);
        break;
    }
  }
  if (e.kind == 1) {
    if (e.strLive > 0) strOut = std::move(e.Str(0));
  } else {
    numOut = e.num[0];
  }
  return e.kind;
}

double EvalNumber() {
  double n;
  std::string s;
  ExpressionEvaluator(n, s);
  return n;
}

void EvalText(std::string& out) {
  double n;
  ExpressionEvaluator(n, out);
}

std::string EvalText() {
  std::string s;
  EvalText(s);
  return s;
}

}  // namespace tailrun
