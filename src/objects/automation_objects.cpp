// Automation objects (type 84) and automation containers (type 86).
//
// A member call resolves its name on every call and converts each argument
// by one rule: a text goes as a BSTR, a number with a fractional part as a
// double, any other number as a 32-bit integer (truncated). The creating
// and attaching reads catch automation failures and yield 0, -1 on success.
#include "objects/automation_objects.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "objects/ole_container_window.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

using platform::AutomationArg;
using platform::AutomationResult;

[[noreturn]] void NoAutomation(uint8_t type) {
  RaiseUnsupported(ObjectTypeName(type) + " objects need OLE automation, which this build lacks");
}

void RequireAutomation(uint8_t type) {
  if (!platform::AutomationAvailable()) NoAutomation(type);
}

// The argument typing rule.
AutomationArg ArgOf(uint8_t kind, double n, std::string&& s) {
  AutomationArg a;
  if (kind == 1) {
    a.type = platform::kArgText;
    a.text = std::move(s);
  } else if (n != std::trunc(n)) {
    a.type = platform::kArgDouble;
    a.d = n;
  } else {
    a.type = platform::kArgInt32;
    a.i = Trunc32(n);
  }
  return a;
}

// The call descriptor has one type byte per argument, 256 at most.
constexpr size_t kMaxCallArgs = 256;

void AppendArg(std::vector<AutomationArg>& args, std::vector<uint8_t>& types) {
  double n = 0;
  std::string s;
  uint8_t kind = EvalValue(n, s);
  if (args.size() >= kMaxCallArgs)
    RaiseError(ErrorKind::Automation, "Too many arguments in an automation call (at most 256)");
  args.push_back(ArgOf(kind, n, std::move(s)));
  types.push_back(args.back().type);
}

}  // namespace

void AutomationMemberCall(uint8_t type, AutomationItems& items, bool getForm, AutomationResult* out) {
  // The argument block and the descriptor of this call stay local until the
  // call is made: an argument may itself call a member of this object.
  std::vector<AutomationArg> args;
  std::vector<uint8_t> types;
  rt.code.U8();  // separator
  std::string name = EvalText();
  const bool live = platform::AutomationAvailable();
  // An unknown name is no error here: the invocation fails instead.
  const int32_t dispId = live ? platform::AutomationDispId(items.value, name) : 0;
  if (rt.code.U8() != kEndMark) {
    do AppendArg(args, types);
    while (rt.code.U8() != kEndMark);
  }
  bool put = false;
  if (!getForm && rt.code.U8() == 1) {
    put = true;
    AppendArg(args, types);  // the value of the property
  }
  if (!live) NoAutomation(type);
  items.callType = getForm ? platform::kCallGet : put ? platform::kCallPut : platform::kCallMethod;
  items.argCount = static_cast<uint8_t>(args.size() > 255 ? 255 : args.size());
  items.namedCount = 0;
  items.argTypes = std::move(types);
  items.dispId = dispId;
  platform::AutomationInvoke(items.value, dispId, items.callType, args, getForm ? out : nullptr);
}

}  // namespace tailrun

// ------------------------------------------------------------ handlers
namespace tailrun {

namespace {

TOLEObject& OleObjectAt(int32_t index) { return InstanceAt<TOLEObject>(kTypeOleObject, index); }
TOLEContainers& OleContainerAt(int32_t index) { return InstanceAt<TOLEContainers>(kTypeOleContainer, index); }

// The ReferenceArgument of SetRef and GetProperty names another automation
// object: its type byte is not looked at; kind 12 takes the object in a
// parameter slot, kind 29 (where arrays is set) an element of an
// automation-object array, any other kind the 2-byte index.
int32_t ReadOleReference(bool arrays) {
  CodeStream& cs = rt.code;
  cs.U8();  // type
  const uint8_t kind = cs.U8();
  if (kind == 12) return ObjectParameterIndex(cs.U8());
  const int16_t id = cs.I16();
  return arrays && kind == 29 ? ObjectArrayIndex(kTypeOleObject, id) : id;
}

// The ObjectOperand of OleObject, which must name a container.
int32_t ReadContainerOperand() {
  ObjectRef r = ReadObjectOperand();
  if (r.type != kTypeOleContainer)
    RaiseError(ErrorKind::Automation, ObjectTypeName(r.type) + " is not an automation container");
  return r.index;
}

// How a class is reached: created here, created on another computer, or
// attached to from the running-object table.
enum class Reach { Create, Remote, Active };

void ReachClass(AutomationItems& it, Reach how, const std::string& computer, const std::string& name) {
  switch (how) {
    case Reach::Create: platform::AutomationCreate(it.value, name, it.classId, it.braced); break;
    case Reach::Remote:
      platform::AutomationCreateRemote(it.value, computer, name, it.classId, it.braced);
      break;
    case Reach::Active: platform::AutomationGetActive(it.value, name, it.classId, it.braced); break;
  }
}

// Reads the operands of a creating selector (computer name first for the
// remote form) and reaches the class.
void ReachFromStream(uint8_t type, AutomationItems& it, Reach how) {
  std::string computer;
  if (how == Reach::Remote) EvalText(computer);
  std::string name = EvalText();
  RequireAutomation(type);
  ReachClass(it, how, computer, name);
}

// The reading forms: -1 on success, 0 when the automation layer failed.
double ReachCaught(uint8_t type, AutomationItems& it, Reach how) {
  std::string computer;
  if (how == Reach::Remote) EvalText(computer);
  std::string name = EvalText();
  RequireAutomation(type);
  try {
    ReachClass(it, how, computer, name);
    return -1;
  } catch (const RuntimeError& e) {
    if (e.kind() != ErrorKind::Automation) throw;
    return 0;
  }
}

void PushResult(Eval& e, platform::AutomationResult&& r) {
  if (r.isText) e.PushStr(std::move(r.text));
  else e.PushNum(r.num);
}


}  // namespace

// ---- automation objects ----

void OleWriteCreateObject(const SelectorCall& call) {
  ReachFromStream(kTypeOleObject, OleObjectAt(call.index).items, Reach::Create);
}
void OleWriteCreateRemote(const SelectorCall& call) {
  ReachFromStream(kTypeOleObject, OleObjectAt(call.index).items, Reach::Remote);
}
void OleWriteGetObject(const SelectorCall& call) {
  ReachFromStream(kTypeOleObject, OleObjectAt(call.index).items, Reach::Active);
}

void OleWriteCall(const SelectorCall& call) {
  AutomationMemberCall(kTypeOleObject, OleObjectAt(call.index).items, false, nullptr);
}

// The identifier is a function: the statement evaluates its name only.
void OleWriteDispID(const SelectorCall&) {
  double n;
  std::string s;
  EvalValue(n, s);
}

void OleWriteRelease(const SelectorCall& call) {
  AutomationItems& it = OleObjectAt(call.index).items;
  RequireAutomation(kTypeOleObject);
  it.value.Clear();
}

// The named property of this object is set to another automation object.
void OleWriteSetRef(const SelectorCall& call) {
  AutomationItems& it = OleObjectAt(call.index).items;
  SkipSeparator();
  std::string name = EvalText();
  int32_t other = ReadOleReference(false);
  SkipSeparator();
  RequireAutomation(kTypeOleObject);
  TOLEObject& src = OleObjectAt(other);
  it.callType = platform::kCallPutRef;
  it.argCount = 1;
  it.argTypes.assign(1, platform::kArgDispatch);
  it.dispId = platform::AutomationDispId(it.value, name);
  std::vector<platform::AutomationArg> args(1);
  args[0].type = platform::kArgDispatch;
  args[0].object = &src.items.value;
  platform::AutomationInvoke(it.value, it.dispId, platform::kCallPutRef, args, nullptr);
}

// This object becomes the interface a named property of another one holds.
void OleWriteGetProperty(const SelectorCall& call) {
  AutomationItems& it = OleObjectAt(call.index).items;
  int32_t other = ReadOleReference(true);
  SkipSeparator();
  std::string name = EvalText();
  SkipSeparator();
  RequireAutomation(kTypeOleObject);
  AutomationItems& src = OleObjectAt(other).items;
  src.callType = platform::kCallGet;
  src.argCount = 0;
  src.argTypes.clear();
  src.dispId = platform::AutomationDispId(src.value, name);
  platform::AutomationGetInto(src.value, src.dispId, it.value);
}

// This object takes the interface of a container's embedded object.
void OleWriteOleObject(const SelectorCall& call) {
  AutomationItems& it = OleObjectAt(call.index).items;
  int32_t c = ReadContainerOperand();
  RequireAutomation(kTypeOleObject);
  it.value.CopyFrom(OleContainerAt(c).items.value);
}

void OleReadCreateObject(const SelectorCall& call, Eval& e) {
  e.PushNum(ReachCaught(kTypeOleObject, OleObjectAt(call.index).items, Reach::Create));
}
void OleReadCreateRemote(const SelectorCall& call, Eval& e) {
  e.PushNum(ReachCaught(kTypeOleObject, OleObjectAt(call.index).items, Reach::Remote));
}
void OleReadGetObject(const SelectorCall& call, Eval& e) {
  e.PushNum(ReachCaught(kTypeOleObject, OleObjectAt(call.index).items, Reach::Active));
}

void OleReadCall(const SelectorCall& call, Eval& e) {
  platform::AutomationResult r;
  AutomationMemberCall(kTypeOleObject, OleObjectAt(call.index).items, true, &r);
  PushResult(e, std::move(r));
}

void OleReadDispID(const SelectorCall& call, Eval& e) {
  AutomationItems& it = OleObjectAt(call.index).items;
  std::string name = EvalText();
  RequireAutomation(kTypeOleObject);
  e.PushNum(platform::AutomationDispId(it.value, name));
}

// ---- automation containers ----

namespace {

// Embeds the object the name gives; an automatic show opens it at once.
void Embed(TOLEContainers& c, const std::string& name) {
  c.site.Embed(name, c.items.value, c.items.classId, c.items.braced);
  if (c.autoShow) c.site.DoVerb(-1, c.window);
}

// A property the record keeps: the number (truncated) or its low byte is
// read first, then stored; the window's properties go to the window.
template <class Field>
void WriteRecordNumber(const SelectorCall& call, Field TOLEContainers::*field, bool toWindow) {
  TOLEContainers& c = OleContainerAt(call.index);
  const int32_t n = ArgTruncated();
  RequireAutomation(kTypeOleContainer);
  c.*field = static_cast<Field>(n);
  if (toWindow) OleContainerWindowChanged(c);
}

// An enumeration the record keeps: an ordinal outside first..last leaves it
// as it was.
void WriteRecordOrdinal(const SelectorCall& call, int32_t TOLEContainers::*field, int32_t first, int32_t last,
                        bool toWindow) {
  TOLEContainers& c = OleContainerAt(call.index);
  const int32_t n = ArgTruncated();
  RequireAutomation(kTypeOleContainer);
  if (n < first || n > last) return;
  c.*field = n;
  if (toWindow) OleContainerWindowChanged(c);
}

// Runs one operation of the embedded object's site.
void RunSite(const SelectorCall& call, void (*operation)(TOLEContainers&)) {
  TOLEContainers& c = OleContainerAt(call.index);
  RequireAutomation(kTypeOleContainer);
  operation(c);
}

// The record after the window's bounds came back into it.
TOLEContainers& ContainerForRead(const SelectorCall& call) {
  TOLEContainers& c = OleContainerAt(call.index);
  RequireAutomation(kTypeOleContainer);
  OleContainerReadBounds(c);
  return c;
}

template <class Field>
void ReadRecordNumber(const SelectorCall& call, Eval& e, Field TOLEContainers::*field) {
  e.PushNum(static_cast<double>(ContainerForRead(call).*field));
}

}  // namespace

const TComponent& TOLEContainers::Sender() const {
  const TComponent* w = OleContainerWindowComponent(*this);
  return w ? *w : noWindow_;
}

bool TOLEContainers::Connect(EventKind kind) {
  RequireAutomation(kTypeOleContainer);
  return OleContainerHookEvent(*this, kind);
}

void OleContainerWriteCreateObject(const SelectorCall& call) {
  TOLEContainers& c = OleContainerAt(call.index);
  std::string name = EvalText();
  RequireAutomation(kTypeOleContainer);
  Embed(c, name);
}

void OleContainerWriteCall(const SelectorCall& call) {
  AutomationMemberCall(kTypeOleContainer, OleContainerAt(call.index).items, false, nullptr);
}

void OleContainerWriteParent(const SelectorCall& call) {
  TOLEContainers& c = OleContainerAt(call.index);
  ObjectRef parent = ReadObjectOperand();
  RequireAutomation(kTypeOleContainer);
  OleContainerSetParent(c, parent);
}

void OleContainerWriteAlign(const SelectorCall& c) { WriteRecordOrdinal(c, &TOLEContainers::align, 0, 5, true); }
void OleContainerWriteLeft(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::left, true); }
void OleContainerWriteHeight(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::height, true); }
void OleContainerWriteTop(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::top, true); }
void OleContainerWriteWidth(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::width, true); }
void OleContainerWriteBorderStyle(const SelectorCall& c) {
  WriteRecordOrdinal(c, &TOLEContainers::borderStyle, 0, 1, true);
}
void OleContainerWriteColor(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::color, true); }
void OleContainerWriteCursor(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::cursor, true); }
void OleContainerWriteEnabled(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::enabled, true); }
void OleContainerWriteShowHint(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::showHint, true); }
void OleContainerWriteTabOrder(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::tabOrder, true); }
void OleContainerWriteVisible(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::visible, true); }
void OleContainerWriteSizeMode(const SelectorCall& c) { WriteRecordOrdinal(c, &TOLEContainers::sizeMode, 0, 4, false); }
void OleContainerWriteAutoShow(const SelectorCall& c) { WriteRecordNumber(c, &TOLEContainers::autoShow, false); }
void OleContainerWriteAllowInPlace(const SelectorCall& c) {
  WriteRecordNumber(c, &TOLEContainers::allowInPlace, false);
}

void OleContainerWriteModified(const SelectorCall& call) {
  TOLEContainers& c = OleContainerAt(call.index);
  const uint8_t n = static_cast<uint8_t>(ArgTruncated() & 0xFF);
  RequireAutomation(kTypeOleContainer);
  c.modifiedByte = n;
  c.site.SetModified(n != 0);
}

void OleContainerWriteHint(const SelectorCall& call) {
  TOLEContainers& c = OleContainerAt(call.index);
  std::string text;
  EvalText(text);
  RequireAutomation(kTypeOleContainer);
  c.hint = std::move(text);
  OleContainerWindowChanged(c);
}

void OleContainerWriteClose(const SelectorCall& c) {
  RunSite(c, [](TOLEContainers& o) { o.site.Close(); });
}
void OleContainerWriteShow(const SelectorCall& c) {
  RunSite(c, [](TOLEContainers& o) { o.site.DoVerb(-1, o.window); });
}
void OleContainerWriteCopy(const SelectorCall& c) {
  RunSite(c, [](TOLEContainers& o) { o.site.CopyToClipboard(); });
}
void OleContainerWritePaste(const SelectorCall& c) {
  RunSite(c, [](TOLEContainers& o) { o.site.PasteFromClipboard(o.items.value); });
}
void OleContainerWriteUpdateObject(const SelectorCall& c) {
  RunSite(c, [](TOLEContainers& o) { o.site.Update(); });
}

// -1 when the object was embedded, 0 when the automation layer failed.
void OleContainerReadCreateObject(const SelectorCall& call, Eval& e) {
  TOLEContainers& c = OleContainerAt(call.index);
  std::string name = EvalText();
  RequireAutomation(kTypeOleContainer);
  try {
    Embed(c, name);
    e.PushNum(-1);
  } catch (const RuntimeError& err) {
    if (err.kind() != ErrorKind::Automation) throw;
    e.PushNum(0);
  }
}

void OleContainerReadCall(const SelectorCall& call, Eval& e) {
  platform::AutomationResult r;
  AutomationMemberCall(kTypeOleContainer, OleContainerAt(call.index).items, true, &r);
  PushResult(e, std::move(r));
}

void OleContainerReadAlign(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::align); }
void OleContainerReadLeft(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::left); }
void OleContainerReadHeight(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::height); }
void OleContainerReadTop(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::top); }
void OleContainerReadWidth(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::width); }
void OleContainerReadBorderStyle(const SelectorCall& c, Eval& e) {
  ReadRecordNumber(c, e, &TOLEContainers::borderStyle);
}
void OleContainerReadColor(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::color); }
void OleContainerReadCursor(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::cursor); }
void OleContainerReadEnabled(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::enabled); }
void OleContainerReadShowHint(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::showHint); }
void OleContainerReadSizeMode(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::sizeMode); }
void OleContainerReadTabOrder(const SelectorCall& c, Eval& e) {
  e.PushNum(static_cast<int16_t>(ContainerForRead(c).tabOrder));
}
void OleContainerReadVisible(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::visible); }
void OleContainerReadHandle(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::window); }
void OleContainerReadAutoShow(const SelectorCall& c, Eval& e) { ReadRecordNumber(c, e, &TOLEContainers::autoShow); }
void OleContainerReadAllowInPlace(const SelectorCall& c, Eval& e) {
  ReadRecordNumber(c, e, &TOLEContainers::allowInPlace);
}

// A rounded Boolean: the byte written while the object stays modified.
void OleContainerReadModified(const SelectorCall& c, Eval& e) {
  const TOLEContainers& o = ContainerForRead(c);
  e.PushNum(RoundedBooleanRead(o.site.Modified(), o.modifiedByte));
}
void OleContainerReadHint(const SelectorCall& c, Eval& e) { e.PushStr(ContainerForRead(c).hint); }
void OleContainerReadState(const SelectorCall& c, Eval& e) { e.PushNum(ContainerForRead(c).site.State()); }

namespace {
std::unique_ptr<ObjectInstance> CreateOleObject(int32_t) { return std::make_unique<TOLEObject>(); }
std::unique_ptr<ObjectInstance> CreateOleContainer(int32_t index) {
  return std::make_unique<TOLEContainers>(index);
}
}  // namespace

extern const ObjectFamilyHooks kOleObjectHooks{.create = CreateOleObject};
extern const ObjectFamilyHooks kOleContainerHooks{.create = CreateOleContainer};

#ifndef _WIN32
// Without the window toolkit a container never gets a window.
void OleContainerSetParent(TOLEContainers&, const ObjectRef& parent) {
  ObjectLookup(parent.type, parent.index);
  RaiseUnsupported("a parent window for " + ObjectTypeName(kTypeOleContainer) +
                   " objects needs the window toolkit, which this build lacks");
}
void OleContainerWindowChanged(TOLEContainers&) {}
void OleContainerReadBounds(TOLEContainers&) {}
bool OleContainerHookEvent(TOLEContainers&, EventKind) { return false; }
const TComponent* OleContainerWindowComponent(const TOLEContainers&) { return nullptr; }
#endif

}  // namespace tailrun
