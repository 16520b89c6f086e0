// Program, memory and environment built-in functions: the command line, the
// variable-argument lists, the frame read-back, the result registers, array
// bounds, the data list, resources, processes, the environment, raw
// addresses, ports and variant kinds.
#include <cmath>
#include <cstring>

#include "exec/frames.h"
#include "expr/builtins_support.h"
#include "expr/conversions.h"
#include "expr/evaluator.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "runtime/fuzzing.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

#define BUILTIN(code, name, mnemonic, layout) void name(Eval&);
#include "expr/builtin_table.def"

namespace {

constexpr uint8_t kParameterForm = 12;

// An entry of the variable-argument lists: the low 8 bits of Round(n).
int VariadicIndex() { return static_cast<uint8_t>(Round32(EvalNumber())); }

// The array operand of the bound functions: the element type and the array
// number, from the stream or from a reference parameter.
void ReadArrayOperand(uint8_t& type, int16_t& number) {
  CodeStream& cs = rt.code;
  uint8_t form = cs.U8();
  if (form == kParameterForm) {
    uint8_t slot = cs.U8();
    CheckSlot(slot);
    int32_t array = RefSlotOf(CurrentFrame(), slot).index;
    type = cs.U8();
    if (array < -32768 || array > 32767) RaiseDamaged("array reference " + std::to_string(array) + " outside the table");
    number = static_cast<int16_t>(array);
  } else {
    type = cs.U8();
    number = cs.I16();
  }
}

// The dimension index of a bound function: 0 stays 0, 1 to 5 name the
// dimensions, larger and negative values wrap.
int DimensionIndex(double d) {
  int64_t r = Round32(d);
  return r == 0 ? 0 : static_cast<int>((std::llabs(r) - 1) % kMaxDims);
}

// Reads the array operand and the dimension; null for a variant array,
// whose bounds give no value.
const ArrayDescriptor* BoundOperand(int& k) {
  uint8_t type;
  int16_t number;
  ReadArrayOperand(type, number);
  k = DimensionIndex(EvalNumber());
  if (type == kVariant) return nullptr;
  return &rt.storage.Descriptor(type, number);
}

void PushFunctionRegister(Eval& e, int r) {
  const FunctionResults& fr = rt.results;
  if (fr.isText12) e.PushStr(fr.str[r]);
  else e.PushNum(fr.num[r]);
}

// The platform's strict conversion: the whole text, spaces around it
// aside, must be a number.
bool StrictNumber(const std::string& text, double& out) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  size_t e = text.find_last_not_of(' ') + 1;
  const char sep = rt.decimalSeparator;
  std::string c;
  size_t i = b;
  if (text[i] == '+' || text[i] == '-') c.push_back(text[i++]);
  int digits = 0;
  bool point = false;
  for (; i < e; ++i) {
    char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      c.push_back(ch);
      ++digits;
    } else if (ch == sep && !point) {
      c.push_back('.');
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < e) {
    if (text[i] != 'e' && text[i] != 'E') return false;
    c.push_back('e');
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) c.push_back(text[i++]);
    int expDigits = 0;
    for (; i < e && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) c.push_back(text[i]);
    if (expDigits == 0 || i != e) return false;
  }
  long double v = std::strtold(c.c_str(), nullptr);
  if (!std::isfinite(v) || std::fabs(v) > 1.7976931348623157e308L) return false;
  out = static_cast<double>(v);
  return true;
}

void StoreNum(Eval& e, double v) {
  if (e.numOut) *e.numOut = v;
}
void StoreStr(Eval& e, const std::string& s) {
  if (e.strOut) *e.strOut = s;
}

// The pool address of a numeric scalar or element.
double PoolAddress(const std::vector<uint8_t>& pool, int64_t offset, uint8_t type, bool element, int16_t number) {
  if (offset < 0 || static_cast<uint64_t>(offset) + kWidth[type] > pool.size()) {
    if (element) Storage::RaiseOutsidePool(type, offset);
    Storage::RaiseUndeclared(type, number);
  }
  return AddressNumber(pool.data() + offset);
}

double TextAddress(std::string& s) { return s.empty() ? 0.0 : AddressNumber(s.data()); }

// The characters of a fixed-length text, padded to its length first so that
// the whole length can be read or written through the address (reading the
// text pads it the same way, so nothing else can tell).
double FixedAddress(FixedStringRec& f) {
  if (f.length > 0 && f.text.size() < static_cast<size_t>(f.length)) f.text.resize(f.length, ' ');
  return TextAddress(f.text);
}

[[noreturn]] void RaisePrivileged() { RaiseError(ErrorKind::PrivInstruction, "Privileged instruction"); }

}  // namespace

void FnArgCount(Eval& e) { e.PushNum(static_cast<double>(platform::ProgramArguments().size())); }

void FnArgText(Eval& e) {
  int32_t n = Round32(EvalNumber());
  if (n == 0) {
    e.PushStr(platform::OwnExecutablePath());
    return;
  }
  const std::vector<std::string>& args = platform::ProgramArguments();
  if (n < 0 || static_cast<size_t>(n) > args.size()) e.PushStr(std::string());
  else e.PushStr(args[n - 1]);
}

void FnVarNumCount(Eval& e) { e.PushNum(rt.frames.paramNumberCount); }
void FnVarTextCount(Eval& e) { e.PushNum(rt.frames.paramStringCount); }
void FnVarNum(Eval& e) { e.PushNum(rt.frames.paramNumbers[VariadicIndex()]); }
void FnVarText(Eval& e) { e.PushStr(rt.frames.paramStrings[VariadicIndex()]); }

// Slot Round(n) of frame FrameDepth, counted in the flat buffers: slots
// past 10 reach into the frames above; outside the buffers reads 0 or "".
void FnFrameNumber(Eval& e) {
  int32_t n = Round32(EvalNumber());
  int64_t i = static_cast<int64_t>(rt.frames.depth) * kSlotsPerFrame + n;
  const std::vector<double>& v = rt.frames.numericArgs;
  e.PushNum(i >= 0 && static_cast<uint64_t>(i) < v.size() ? v[i] : 0.0);
}

void FnFrameText(Eval& e) {
  int32_t n = Round32(EvalNumber());
  int64_t i = static_cast<int64_t>(rt.frames.depth) * kSlotsPerFrame + n;
  const std::vector<std::string>& v = rt.frames.stringArgs;
  e.PushStr(i >= 0 && static_cast<uint64_t>(i) < v.size() ? v[i] : std::string());
}

void FnResult1(Eval& e) { PushFunctionRegister(e, 1); }
void FnResult2(Eval& e) { PushFunctionRegister(e, 2); }

void FnIsConsole(Eval& e) { e.PushNum(platform::IsConsoleProcess() ? 1 : 0); }

void FnLowerBound(Eval& e) {
  int k;
  const ArrayDescriptor* d = BoundOperand(k);
  e.PushNum(d ? -static_cast<double>(d->lowerAdjust[k]) : 0.0);
}

void FnUpperBound(Eval& e) {
  int k;
  const ArrayDescriptor* d = BoundOperand(k);
  if (!d) {
    e.PushNum(0.0);
    return;
  }
  if (k < kMaxDims - 1)
    e.PushNum(static_cast<double>(d->multiplier[k]) / d->multiplier[k + 1] - 1 - d->lowerAdjust[k]);
  else
    e.PushNum(static_cast<double>(d->multiplier[4]) - d->lowerAdjust[4] - 1);
}

// The next item of the data list. An item leaves both forms behind where
// it has both. A read at the end of the data block finds no item: the empty
// text, 0, and the data pointer stays where it is.
void FnReadData(Eval& e) {
  CodeStream& cs = rt.code;
  const uint32_t saved = cs.pos;
  e.kind = 0;
  if (rt.dataPointer >= rt.mainStart) {
    e.PushStr(std::string());
    StoreStr(e, std::string());
    StoreNum(e, 0.0);
    return;
  }
  cs.Seek(rt.dataPointer);
  if (cs.U8() == 2) {
    uint16_t n = cs.U16();
    std::string& t = e.PushStrSlot();
    cs.Text(n, t);
    StoreStr(e, t);
    double v;
    if (StrictNumber(t, v)) {
      e.PushNum(v);
      StoreNum(e, v);
    } else {
      e.kind = 1;
    }
  } else {
    double n;
    std::string s;
    if (ExpressionEvaluator(n, s) == 0) {
      StoreNum(e, n);
      e.PushNum(n);
      std::string t = GeneralForm(n, 15);
      StoreStr(e, t);
      e.PushStr(std::move(t));
      e.kind = 0;
    } else {
      StoreStr(e, s);
      e.PushStr(s);
      double v;
      if (StrictNumber(s, v)) {
        StoreNum(e, v);
        e.PushNum(v);
      }
    }
  }
  rt.dataPointer = cs.pos;
  cs.pos = saved;
}

void FnStartProcess(Eval& e) {
  std::string command = EvalText();
  uint16_t show = static_cast<uint16_t>(Round32(EvalNumber()));
  e.PushNum(static_cast<double>(platform::StartProcess(command, show)));
}

void FnEnvironment(Eval& e) {
  std::string value;
  platform::EnvironmentValue(EvalText(), value);
  e.PushStr(std::move(value));
}

void FnResourcePosition(Eval& e) {
  double n = EvalNumber();
  int32_t r = n >= 0 && n < rt.resourceCount ? Round32(n) : -1;
  // Round(n) may reach the count itself: the entry past the last is empty.
  e.PushNum(r >= 0 && r < rt.resourceCount ? rt.resourceTable[r] : 0);
}

void FnResourceCount(Eval& e) { e.PushNum(rt.resourceCount); }

void FnFixedLength(Eval& e) {
  int16_t number = rt.code.I16();
  e.PushNum(rt.storage.FixedScalar(number).length);
}

void FnAddressOf(Eval& e) {
#ifdef TAILRUN_FUZZING
  fuzzing::gReadAnAddress = true;
#endif
  CodeStream& cs = rt.code;
  uint8_t form = cs.U8();
  int16_t number = cs.I16();
  uint8_t type = cs.U8();
  Storage& st = rt.storage;
  if (form == 1) {
    if (type == kText) e.PushNum(TextAddress(st.TextScalar(number)));
    else if (type >= kByte && type <= kDouble)
      e.PushNum(PoolAddress(st.numScalars[type], static_cast<int64_t>(static_cast<uint16_t>(number)) * kWidth[type],
                            type, false, number));
    else if (type == kFixedText) e.PushNum(FixedAddress(st.FixedScalar(number)));
    else e.PushNum(-1);
    return;
  }
  double subs[kMaxDims];
  int n = ReadSubscripts(subs);
  if (type >= kByte && type <= kDouble)
    e.PushNum(PoolAddress(st.numArrays[type], st.ElementIndex(type, number, subs, n), type, true, number));
  else if (type == kText) e.PushNum(TextAddress(st.TextElement(st.ElementIndex(type, number, subs, n))));
  else if (type == kFixedText) e.PushNum(FixedAddress(st.FixedElement(st.ElementIndex(type, number, subs, n))));
  else e.PushNum(-1);
}

void FnTextAtAddress(Eval& e) {
  uintptr_t address = AddressOf(EvalNumber());
  std::string& s = e.PushStrSlot();
  if (address != 0) ReadTextAt(address, s);
}

void FnPortIn(Eval&) {
  Round32(EvalNumber());
  RaisePrivileged();
}

void FnVariantKind(Eval& e) {
  CodeStream& cs = rt.code;
  uint8_t form = cs.U8();
  Storage& st = rt.storage;
  const VariantCell* c = nullptr;
  double subs[kMaxDims];
  if (form == 1) {
    c = &st.VariantScalar(cs.I16());
  } else if (form == 3) {
    int16_t number = cs.I16();
    int n = ReadSubscripts(subs);
    c = &st.VariantAt(st.ElementIndexRounded(number, subs, n));
  } else if (form == kParameterForm) {
    uint8_t kind = cs.U8();
    uint8_t slot = cs.U8();
    CheckSlot(slot);
    int32_t index = RefSlotOf(CurrentFrame(), slot).index;
    if (kind == kVariant) {
      c = &st.VariantAt(index);
    } else {
      int n = ReadSubscripts(subs);
      if (index < -32768 || index > 32767)
        RaiseDamaged("array reference " + std::to_string(index) + " outside the table");
      c = &st.VariantAt(st.ElementIndexRounded(static_cast<int16_t>(index), subs, n));
    }
  } else {
    RaiseDamaged("variant operand of form " + std::to_string(form));
  }
  e.PushNum(c->tag == kVarText ? 2 : c->tag == kVarExtended ? 1 : 0);
}

void FnMemEqual(Eval& e) {
  uintptr_t a = AddressOfTrunc(EvalNumber());
  uintptr_t b = AddressOfTrunc(EvalNumber());
  int32_t n = Trunc32(EvalNumber());
  e.PushNum(MemoryEqual(a, b, n) ? -1 : 0);
}

}  // namespace tailrun
