// External library calls. Every call carries its declaration in the code
// stream: library name, function name, argument count (which also selects
// the short or the general form), the result kind in a function call, then
// each argument's kind and value. The library is loaded once and cached; the
// function is looked up by its exact name at every call.
#include "ffi/library_calls.h"

#include <cstring>

#include "exec/executor.h"
#include "exec/frames.h"
#include "expr/evaluator.h"
#include "ffi/native.h"
#include "ffi/record_addresses.h"
#include "platform/desktop.h"
#include "runtime/numeric.h"
#include "runtime/reset_registry.h"
#include "runtime/startup.h"
#include "runtime/state.h"

namespace tailrun::ffi {

LibraryCache gLibraries;

namespace {

constexpr int kGeneralMax = 20;      // the TDLLParams array
constexpr uint8_t kShortMax = 2;     // counts 1 and 2 use the short form
constexpr uint8_t kCountDirect = 200;
constexpr uint8_t kFirstObjectKind = 30;
constexpr uint8_t kTokVariable = 1;
constexpr uint8_t kTokArrayElement = 3;
constexpr uint8_t kTokParameter = 12;

// One general-form argument, gathered before the call.
struct TDLLParams {
  uint8_t kind = 0;
  uint16_t wordValue = 0;
  int32_t integerValue = 0;
  uint8_t byteValue = 0;
  float singleValue = 0;
  double number = 0;
  std::string text;
  int16_t reference = 0;
  bool isText = false;  // the expression produced a text
};

// Where the characters of a short-form text argument live.
enum class TextHome : uint8_t { Value, Scalar, Element, Parameter };

struct ShortArg {
  uint8_t kind = 0;
  bool isText = false;
  double number = 0;
  std::string text;  // the evaluated value (TextHome::Value)
  TextHome home = TextHome::Value;
  int64_t index = 0;  // variable number, element position or parameter slot
  int32_t frame = 0;  // the parameter's frame
};

// The stack slots of one call: at most 20 arguments, a double takes two.
struct Slots {
  uint32_t v[2 * kGeneralMax];
  size_t n = 0;
  void push_back(uint32_t x) { v[n++] = x; }
};

// The call's target: null when the library or the function is missing.
struct Target {
  std::string library;
  std::string function;
  void* address = nullptr;
};

void ReadName(std::string& out) {
  CodeStream& cs = rt.code;
  uint16_t n = cs.U16();
  cs.Text(n, out);
}

uintptr_t LookUpOrLoad(const std::string& upper) {
  int i = FindLibrary(upper);
  if (i >= 0) return gLibraries.handles[static_cast<size_t>(i)];
  if (gLibraries.names.size() >= kMaxListEntries) RaiseOutOfMemory("more libraries than a list holds");
  ReadyForLibraries();
  uintptr_t h = NativeLoadLibrary(upper);
  gLibraries.names.push_back(upper);
  gLibraries.handles.push_back(h);
  return h;
}

// The message of a missing library or function; the function call puts a
// carriage return between the text and the name.
void ShowMissing(const char* what, const std::string& name, bool function) {
  std::string text = what;
  if (function) text += '\r';
  text += name;
  platform::ShowMessageBox(text, nullptr, 0);
}

// Reads the library and the function name and finds the function.
Target FindTarget(bool function, uint8_t& count, uint8_t& resultKind) {
  CodeStream& cs = rt.code;
  Target t;
  ReadName(t.library);
  t.library = UpperAscii(std::move(t.library));
  uintptr_t handle = LookUpOrLoad(t.library);
  ReadName(t.function);
  count = cs.U8();
  resultKind = function ? cs.U8() : 0;
  if (handle == 0) {
    ShowMissing("Can't find library ", t.library, function);
  } else {
    t.address = NativeFindFunction(handle, t.function);
    if (!t.address) ShowMissing("Can't find function ", t.function, function);
  }
  return t;
}

uint32_t Address32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// A numeric kind's stack slots: integers rounded (only their low bits are
// significant to the function), a single converted, a double in two slots.
void PushNumber(Slots& slots, uint8_t kind, double v) {
  switch (kind) {
    case kSingle: {
      float f = Storage::ToSingle(v);
      uint32_t b;
      std::memcpy(&b, &f, 4);
      slots.push_back(b);
      break;
    }
    case kDouble: {
      uint64_t b;
      std::memcpy(&b, &v, 8);
      slots.push_back(static_cast<uint32_t>(b));
      slots.push_back(static_cast<uint32_t>(b >> 32));
      break;
    }
    default: slots.push_back(static_cast<uint32_t>(Round32(v))); break;
  }
}

// Kinds 0 to 7 are the variable types; the others that carry an expression
// pass a text as its characters and a number rounded to 32 bits.
bool PassesText(uint8_t kind, bool isText) { return kind == kText || (kind > kDouble && isText); }

// --- the short form ---

// A text argument that is nothing but a text variable, a text array element
// or a text parameter is passed in place: the function writes into that
// storage. Returns true when the argument was read that way.
bool ReadInPlaceText(ShortArg& a) {
  CodeStream& cs = rt.code;
  if (cs.Short(5)) return false;
  const uint8_t* p = cs.data + cs.pos;
  if (p[0] == kTokVariable && p[1] == kText && p[4] == kEndMark) {
    int16_t number;
    std::memcpy(&number, p + 2, 2);
    rt.storage.TextScalar(number);  // an undeclared variable raises as a read does
    cs.pos += 5;
    a.home = TextHome::Scalar;
    a.index = number;
    return true;
  }
  if (p[0] == kTokParameter && p[1] == kText && p[3] == kEndMark) {
    uint8_t slot = p[2];
    CheckSlot(slot);
    a.frame = CurrentFrame();
    cs.pos += 4;
    a.home = TextHome::Parameter;
    a.index = slot;
    return true;
  }
  if (p[0] == kTokArrayElement && p[1] == kText) {
    int16_t number;
    std::memcpy(&number, p + 2, 2);
    cs.pos += 4;
    double subs[kMaxDims];
    int n = ReadSubscripts(subs);
    int64_t index = rt.storage.ElementIndex(kText, number, subs, n);
    rt.storage.TextElement(index);
    if (cs.pos < cs.size && cs.data[cs.pos] == kEndMark) {
      ++cs.pos;
      a.home = TextHome::Element;
      a.index = index;
      return true;
    }
    // More follows: the element is only the first operand of the value.
    const std::string first = rt.storage.TextElement(index);
    a.isText = ContinueAfterText(first, a.number, a.text) == 1;
    return true;
  }
  return false;
}

// The storage of an in-place text, looked up once every argument has been
// evaluated (evaluating may have grown the pools).
std::string& TextOf(ShortArg& a) {
  switch (a.home) {
    case TextHome::Scalar: return rt.storage.TextScalar(static_cast<int16_t>(a.index));
    case TextHome::Element: return rt.storage.TextElement(a.index);
    case TextHome::Parameter: return StringSlotForWrite(a.frame, static_cast<int>(a.index));
    default: return a.text;
  }
}

void ReadShortArgument(ShortArg& a) {
  a.kind = rt.code.U8();
  if (a.kind == kText && ReadInPlaceText(a)) {
    if (a.home != TextHome::Value) a.isText = true;
    return;
  }
  a.isText = ExpressionEvaluator(a.number, a.text) == 1;
}

// textResult: where a text result goes, read while the arguments (which it
// may point into) are still alive; null when none is wanted.
NativeResult CallShort(const Target& t, int n, bool& called, std::string* textResult) {
  ShortArg args[kShortMax];
  for (int i = 0; i < n; ++i) ReadShortArgument(args[i]);
  if (!t.address) return {};
  // Every in-place storage is looked up (and made to exist) before the first
  // address is taken, so that no later lookup can move an earlier one. Its
  // characters are put on the heap: a text moved with its pool (a callback
  // that declares or calls while the function runs) keeps them there.
  for (int i = 0; i < n; ++i) {
    if (!PassesText(args[i].kind, args[i].isText)) continue;
    std::string& text = TextOf(args[i]);
    if (args[i].home != TextHome::Value && text.capacity() < 16) text.reserve(16);
  }
  Slots slots;
  for (int i = 0; i < n; ++i) {
    ShortArg& a = args[i];
    if (PassesText(a.kind, a.isText)) slots.push_back(Address32(TextOf(a).data()));
    else PushNumber(slots, a.kind, a.isText ? 0.0 : a.number);
  }
  NativeResult r = NativeCall(t.address, slots.v, slots.n, t.library, t.function);
  called = true;
  if (textResult) *textResult = NativeTextAt(r.eax, t.library, t.function);
  // Write-back into the frame the next call fills: a text as it is after
  // the call, a number as evaluated.
  const int32_t d = rt.frames.depth;
  for (int i = 0; i < n; ++i) {
    ShortArg& a = args[i];
    if (PassesText(a.kind, a.isText)) {
      // Copied first: the slot write may move the argument buffer that a
      // parameter's text lives in.
      std::string after = TextOf(a);
      StringSlotForWrite(d, i) = std::move(after);
    } else {
      SetNumericSlot(d, i, a.isText ? 0.0 : a.number);
    }
  }
  return r;
}

// --- the general form ---

void ReadGeneralArgument(TDLLParams& p) {
  CodeStream& cs = rt.code;
  p.kind = cs.U8();
  if (p.kind >= kFirstObjectKind) {
    int16_t n = cs.I16();
    if (n == -1) {
      uint8_t slot = cs.U8();
      CheckSlot(slot);
      n = static_cast<int16_t>(RefSlotOf(CurrentFrame(), slot).index);
    }
    p.reference = n;
    return;
  }
  p.isText = ExpressionEvaluator(p.number, p.text) == 1;
  if (p.isText || p.kind == kText) return;
  switch (p.kind) {
    case kByte: p.byteValue = static_cast<uint8_t>(Round32(p.number)); break;
    case kInt16: case kWord: p.wordValue = static_cast<uint16_t>(Round32(p.number)); break;
    case kInt32: case kLong: p.integerValue = Round32(p.number); break;
    case kSingle: p.singleValue = Storage::ToSingle(p.number); break;
    default: break;
  }
}

// A text copied up to its first zero character, with a zero byte after it.
uint32_t CopyText(const std::string& s) {
  size_t n = std::strlen(s.c_str());
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), s.data(), n);
  copy[n] = 0;
  uint32_t address = Address32(copy.get());
  gLibraries.textCopies.push_back(std::move(copy));
  return address;
}

void PushGeneral(Slots& slots, const TDLLParams& p) {
  if (p.kind >= kFirstObjectKind) {
    switch (p.kind) {
      case kRectRecordKind: slots.push_back(RectRecordAddress(p.reference)); return;
      case kTrayIconRecordKind: slots.push_back(TrayIconRecordAddress(p.reference)); return;
      default:
        RaiseUnsupported("objects of type " + std::to_string(p.kind) + " cannot be passed to a library function");
    }
  }
  if (PassesText(p.kind, p.isText)) {
    slots.push_back(CopyText(p.text));
    return;
  }
  uint32_t b;
  switch (p.kind) {
    case kByte: slots.push_back(p.byteValue); return;
    case kInt16: case kWord: slots.push_back(p.wordValue); return;
    case kInt32: case kLong: slots.push_back(static_cast<uint32_t>(p.integerValue)); return;
    case kSingle: std::memcpy(&b, &p.singleValue, 4); slots.push_back(b); return;
    default: PushNumber(slots, p.kind == kDouble ? kDouble : kInt32, p.isText ? 0.0 : p.number); return;
  }
}

NativeResult CallGeneral(const Target& t, int n, bool& called, std::string* textResult) {
  if (n > kGeneralMax)
    RaiseDamaged("library call with " + std::to_string(n) + " arguments (at most 20)");
  TDLLParams params[kGeneralMax];
  for (int i = 0; i < n; ++i) ReadGeneralArgument(params[i]);
  if (!t.address) return {};
  Slots slots;
  for (int i = 0; i < n; ++i) PushGeneral(slots, params[i]);
  NativeResult r = NativeCall(t.address, slots.v, slots.n, t.library, t.function);
  called = true;
  if (textResult) *textResult = NativeTextAt(r.eax, t.library, t.function);
  // Both slots of every argument, as evaluated; a frame has 11 slots, so
  // the values of arguments 12 to 20 are not written back.
  const int32_t d = rt.frames.depth;
  for (int i = 0; i < n && i < kSlotsPerFrame; ++i) {
    const TDLLParams& p = params[i];
    StringSlotForWrite(d, i) = p.isText ? p.text : std::string();
    SetNumericSlot(d, i, p.isText || p.kind >= kFirstObjectKind ? 0.0 : p.number);
  }
  return r;
}

NativeResult Call(bool function, uint8_t& resultKind, bool& called) {
  uint8_t count;
  Target t = FindTarget(function, count, resultKind);
  called = false;
  std::string* textResult = function && resultKind == 0 ? &rt.strAcc : nullptr;
  if (count <= kShortMax) return CallShort(t, count, called, textResult);
  int n = count <= kCountDirect ? count : 255 - count;
  return CallGeneral(t, n, called, textResult);
}

}  // namespace

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

int FindLibrary(const std::string& upperName) {
  const auto& names = gLibraries.names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == upperName) return static_cast<int>(i);
  return -1;
}

void ReleaseLibraries() {
  for (uintptr_t h : gLibraries.handles) NativeFreeLibrary(h);
  gLibraries = LibraryCache{};
}

namespace {
const StateReset kLibraryReset(ResetStage::Services, ReleaseLibraries);
}  // namespace

uint8_t CallLibraryFunction() {
  uint8_t g;
  bool called;
  NativeResult r = Call(true, g, called);
  if (!called) {
    rt.strAcc.clear();
    rt.numAcc = 0;
    return g == 0 ? 1 : 0;
  }
  switch (g) {
    case 0: return 1;  // StrAcc was filled during the call
    case 1: rt.numAcc = r.eax & 0xff; break;
    case 2: case 4: rt.numAcc = r.eax & 0xffff; break;
    case 6: case 7: rt.numAcc = r.hasFloat ? r.st0 : 0.0; break;
    default: rt.numAcc = static_cast<int32_t>(r.eax); break;
  }
  return 0;
}

void CallLibraryProcedure() {
  uint8_t g;
  bool called;
  Call(false, g, called);
}

void PushLibraryResult(Eval& e, uint8_t r, uint8_t kind) {
  const double v = rt.numAcc;
  switch (r) {
    case 0: e.PushStr(rt.strAcc); return;
    case 1: e.PushNum(static_cast<uint8_t>(Round32(v))); return;
    case 2: e.PushNum(static_cast<int16_t>(Round32(v))); return;
    case 3: case 5: e.PushNum(Round32(v)); return;
    case 4: e.PushNum(static_cast<uint16_t>(Round32(v))); return;
    case 6: case 7: e.PushNum(v); return;
    default:
      if (kind == 1) e.PushStr(rt.strAcc);
      else e.PushNum(v);
      return;
  }
}

}  // namespace tailrun::ffi

namespace tailrun {

namespace {
// After a library statement: a ContinueMark runs the statements that follow
// it as a nested activation.
void LibraryContinuation() {
  CodeStream& cs = rt.code;
  if (cs.pos < cs.size && cs.data[cs.pos] == kContinueMark) {
    ++cs.pos;
    StatementExecutor();
  }
}
}  // namespace

bool kw_library_proc() {
  ffi::CallLibraryProcedure();
  LibraryContinuation();
  return false;
}

bool kw_library_call() {
  ffi::CallLibraryFunction();
  LibraryContinuation();
  return false;
}

bool kw_free_library() {
  std::string name = ffi::UpperAscii(EvalText());
  int i = ffi::FindLibrary(name);
  if (i < 0) return false;
  ffi::gLibraries.names.erase(ffi::gLibraries.names.begin() + i);
  ffi::gLibraries.handles.erase(ffi::gLibraries.handles.begin() + i);
  return false;
}

// FnLibraryHandle(s): the cached handle of library s as a signed 32-bit
// number; 0 when s was never loaded or its load failed.
void FnLibraryHandle(Eval& e) {
  int i = ffi::FindLibrary(ffi::UpperAscii(EvalText()));
  e.PushNum(i < 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(ffi::gLibraries.handles[static_cast<size_t>(i)])));
}

}  // namespace tailrun
