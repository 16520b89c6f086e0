// OLE automation: dispatch interfaces created by class name, attached from
// the running-object table or embedded in a container, and their members
// called by name. Failures raise the automation error (with the server's
// message where it gives one). The host build has no automation: every
// operation that would reach a server reports that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tailrun::platform {

// Whether this build can reach automation servers.
bool AutomationAvailable();

// Opens the OLE library for the run (once; the first operation that needs it
// opens it too) and closes it again, releasing every interface the run still
// holds first. Closing a library that never opened does nothing.
void AutomationStartup();
void AutomationShutdown();

// A variant owned by the runtime, normally holding a dispatch interface.
// Every live value is known to the layer, so that shutdown can release what
// the program still holds before the library closes.
class AutomationValue {
 public:
  AutomationValue();
  ~AutomationValue();
  AutomationValue(const AutomationValue&) = delete;
  AutomationValue& operator=(const AutomationValue&) = delete;

  // Releases what the value holds; it is empty afterwards.
  void Clear();
  bool Empty() const;
  // This value := a copy of source (the interface gains a reference).
  void CopyFrom(const AutomationValue& source);

  struct Impl;
  Impl* impl() const { return impl_; }

 private:
  Impl* impl_;
};

// Call types of a member call.
inline constexpr uint8_t kCallMethod = 1;
inline constexpr uint8_t kCallGet = 2;
inline constexpr uint8_t kCallPut = 4;
inline constexpr uint8_t kCallPutRef = 8;

// Argument type bytes.
inline constexpr uint8_t kArgInt32 = 3;     // VT_I4
inline constexpr uint8_t kArgDouble = 5;    // VT_R8
inline constexpr uint8_t kArgDispatch = 9;  // VT_DISPATCH
inline constexpr uint8_t kArgText = 72;     // a text passed as a BSTR

struct AutomationArg {
  uint8_t type = kArgInt32;
  int32_t i = 0;
  double d = 0;
  std::string text;
  const AutomationValue* object = nullptr;
};

// A member's result: a number or a text. Types without a language value
// (empty, null, interfaces, errors) give the number 0.
struct AutomationResult {
  bool isText = false;
  double num = 0;
  std::string text;
};

// The dispatch identifier DISP_E_UNKNOWNNAME leaves: the invocation fails.
inline constexpr int32_t kUnknownDispId = -1;

// Creates an instance of a class (a programmatic identifier, or a class
// identifier in braces, which is first turned into its programmatic
// identifier) and stores its dispatch interface in target. A braced
// identifier is parsed into clsid (16 bytes) and braced is set.
void AutomationCreate(AutomationValue& target, const std::string& className, uint8_t clsid[16],
                      bool& braced);
// The same on another computer through distributed COM.
void AutomationCreateRemote(AutomationValue& target, const std::string& computer,
                            const std::string& className, uint8_t clsid[16], bool& braced);
// Attaches to the running instance of a class (running-object table).
void AutomationGetActive(AutomationValue& target, const std::string& className, uint8_t clsid[16],
                         bool& braced);

// The dispatch identifier of a member name (ANSI), kUnknownDispId for a
// name the object does not know.
int32_t AutomationDispId(const AutomationValue& object, const std::string& name);

// Invokes a member. args are in the program's order. A property get (and
// only it) fills result; a put adds the named argument of the property put.
void AutomationInvoke(const AutomationValue& object, int32_t dispid, uint8_t callType,
                      const std::vector<AutomationArg>& args, AutomationResult* result);

// Gets a property with no arguments and keeps the whole result variant in
// target (normally a dispatch interface).
void AutomationGetInto(const AutomationValue& object, int32_t dispid, AutomationValue& target);

// An automation container: one embedded OLE document object, with the
// client site it talks to. The window the object is shown in comes from
// the caller (0 while the container has none).
class AutomationContainer {
 public:
  AutomationContainer();
  ~AutomationContainer();
  AutomationContainer(const AutomationContainer&) = delete;
  AutomationContainer& operator=(const AutomationContainer&) = delete;

  // Embeds a new object of the class (not iconic) and stores its
  // dispatch interface in value (left empty when it has none).
  void Embed(const std::string& className, AutomationValue& value, uint8_t clsid[16], bool& braced);
  // Runs a verb (-1 = show) on the embedded object; window is the
  // container's own window handle or 0.
  void DoVerb(int32_t verb, uintptr_t window);
  // Closes the embedded object, saving it if it changed.
  void Close();
  // Closes the object and puts it on the clipboard.
  void CopyToClipboard();
  // Replaces the embedded object by the clipboard's contents.
  void PasteFromClipboard(AutomationValue& value);
  // Asks the object to update itself.
  void Update();
  // 0 empty, 1 loaded, 2 running, 3 open (shown in a window of its own).
  int32_t State() const;
  // True once the object told the site it changed (cleared by writes).
  bool Modified() const;
  void SetModified(bool on);

  struct Impl;

 private:
  [[maybe_unused]] Impl* impl_;  // the host build keeps none
};

}  // namespace tailrun::platform
