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

void OleWrite(const SelectorCall& call) {
  AutomationItems& it = OleObjectAt(call.index).items;
  switch (call.selector) {
    case 0: ReachFromStream(kTypeOleObject, it, Reach::Create); break;
    case 1: AutomationMemberCall(kTypeOleObject, it, false, nullptr); break;
    case 2: {
      double n;
      std::string s;
      EvalValue(n, s);
      break;
    }
    case 3:
      RequireAutomation(kTypeOleObject);
      it.value.Clear();
      break;
    case 4: {  // SetRef
      rt.code.U8();
      std::string name = EvalText();
      int32_t other = ReadOleReference(false);
      rt.code.U8();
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
      break;
    }
    case 5: ReachFromStream(kTypeOleObject, it, Reach::Remote); break;
    case 6: ReachFromStream(kTypeOleObject, it, Reach::Active); break;
    case 7: {  // GetProperty
      int32_t other = ReadOleReference(true);
      rt.code.U8();
      std::string name = EvalText();
      rt.code.U8();
      RequireAutomation(kTypeOleObject);
      AutomationItems& src = OleObjectAt(other).items;
      src.callType = platform::kCallGet;
      src.argCount = 0;
      src.argTypes.clear();
      src.dispId = platform::AutomationDispId(src.value, name);
      platform::AutomationGetInto(src.value, src.dispId, it.value);
      break;
    }
    case 8: {  // OleObject
      int32_t c = ReadContainerOperand();
      RequireAutomation(kTypeOleObject);
      it.value.CopyFrom(OleContainerAt(c).items.value);
      break;
    }
    default: break;
  }
}

void OleRead(const SelectorCall& call, Eval& e) {
  AutomationItems& it = OleObjectAt(call.index).items;
  switch (call.selector) {
    case 0: e.PushNum(ReachCaught(kTypeOleObject, it, Reach::Create)); break;
    case 1: {
      platform::AutomationResult r;
      AutomationMemberCall(kTypeOleObject, it, true, &r);
      PushResult(e, std::move(r));
      break;
    }
    case 2: {
      std::string name = EvalText();
      RequireAutomation(kTypeOleObject);
      e.PushNum(platform::AutomationDispId(it.value, name));
      break;
    }
    case 5: e.PushNum(ReachCaught(kTypeOleObject, it, Reach::Remote)); break;
    case 6: e.PushNum(ReachCaught(kTypeOleObject, it, Reach::Active)); break;
    default: break;
  }
}

namespace {

void EmbedFromStream(TOLEContainers& c) {
  std::string name = EvalText();
  RequireAutomation(kTypeOleContainer);
  c.site.Embed(name, c.items.value, c.items.classId, c.items.braced);
  if (c.autoShow) c.site.DoVerb(-1, c.window);
}

}  // namespace

void OleContainerWrite(const SelectorCall& call) {
  TOLEContainers& c = OleContainerAt(call.index);
  const uint8_t selector = call.selector;
  switch (selector) {
    case 0: EmbedFromStream(c); return;
    case 1: AutomationMemberCall(kTypeOleContainer, c.items, false, nullptr); return;
    case 27: case 28: case 29: case 30: case 31: case 32: case 33: case 34: {
      int32_t at = rt.code.I32();
      RequireAutomation(kTypeOleContainer);
      c.handlers[selector - 27] = at;
      OleContainerHookEvent(c, selector - 27);
      return;
    }
    default: break;
  }
  // The remaining selectors read their operands, then act.
  int32_t n = 0;
  std::string text;
  switch (selector) {
    case 4: case 5: case 6: case 7: case 8: case 10: case 11: case 12: case 17: case 19:
      n = ArgTruncated();
      break;
    case 13: case 14: case 16: case 20: case 25: case 26: n = static_cast<uint8_t>(ArgTruncated() & 0xFF); break;
    case 15: EvalText(text); break;
    case 2: case 9: case 21: case 22: case 23: break;
    case 3: {
      ObjectRef parent = ReadObjectOperand();
      RequireAutomation(kTypeOleContainer);
      OleContainerSetParent(c, parent);
      return;
    }
    default: return;  // selectors the container does not define read nothing
  }
  RequireAutomation(kTypeOleContainer);
  switch (selector) {
    case 2: c.site.Close(); break;
    case 4: c.align = n; break;
    case 5: c.left = n; break;
    case 6: c.height = n; break;
    case 7: c.top = n; break;
    case 8: c.width = n; break;
    case 9: c.site.DoVerb(-1, c.window); break;
    case 10: c.borderStyle = n; break;
    case 11: c.color = n; break;
    case 12: c.cursor = n; break;
    case 13: c.enabled = static_cast<uint8_t>(n); break;
    case 14: c.site.SetModified(n != 0); break;
    case 15: c.hint = std::move(text); break;
    case 16: c.showHint = static_cast<uint8_t>(n); break;
    case 17: c.sizeMode = n; break;
    case 19: c.tabOrder = n; break;
    case 20: c.visible = static_cast<uint8_t>(n); break;
    case 21: c.site.CopyToClipboard(); break;
    case 22: c.site.PasteFromClipboard(c.items.value); break;
    case 23: c.site.Update(); break;
    case 25: c.autoShow = static_cast<uint8_t>(n); break;
    case 26: c.allowInPlace = static_cast<uint8_t>(n); break;
    default: break;
  }
  switch (selector) {
    case 4: case 5: case 6: case 7: case 8: case 10: case 11: case 12: case 13: case 15: case 16: case 19: case 20:
      OleContainerWindowChanged(c);
      break;
    default: break;
  }
}

void OleContainerRead(const SelectorCall& call, Eval& e) {
  TOLEContainers& c = OleContainerAt(call.index);
  const uint8_t selector = call.selector;
  switch (selector) {
    case 0: {
      std::string name = EvalText();
      RequireAutomation(kTypeOleContainer);
      try {
        c.site.Embed(name, c.items.value, c.items.classId, c.items.braced);
        if (c.autoShow) c.site.DoVerb(-1, c.window);
        e.PushNum(-1);
      } catch (const RuntimeError& err) {
        if (err.kind() != ErrorKind::Automation) throw;
        e.PushNum(0);
      }
      return;
    }
    case 1: {
      platform::AutomationResult r;
      AutomationMemberCall(kTypeOleContainer, c.items, true, &r);
      PushResult(e, std::move(r));
      return;
    }
    case 4: case 5: case 6: case 7: case 8: case 10: case 11: case 12: case 13: case 14: case 15:
    case 16: case 17: case 18: case 19: case 20: case 24: case 25: case 26:
      break;
    default: return;  // pushes nothing
  }
  RequireAutomation(kTypeOleContainer);
  OleContainerReadBounds(c);
  double v = 0;
  switch (selector) {
    case 4: v = c.align; break;
    case 5: v = c.left; break;
    case 6: v = c.height; break;
    case 7: v = c.top; break;
    case 8: v = c.width; break;
    case 10: v = c.borderStyle; break;
    case 11: v = c.color; break;
    case 12: v = c.cursor; break;
    case 13: v = c.enabled; break;
    case 14: v = c.site.Modified() ? 1 : 0; break;
    case 15: e.PushStr(c.hint); return;
    case 16: v = c.showHint; break;
    case 17: v = c.sizeMode; break;
    case 18: v = c.site.State(); break;
    case 19: v = c.tabOrder; break;
    case 20: v = c.visible; break;
    case 24: v = static_cast<double>(c.window); break;
    case 25: v = c.autoShow; break;
    case 26: v = c.allowInPlace; break;
    default: break;
  }
  e.PushNum(v);
}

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
void OleContainerHookEvent(TOLEContainers&, int) {}
#endif

}  // namespace tailrun
