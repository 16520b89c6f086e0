// The host build reaches no automation server: values stay empty and every
// operation that would need one raises the automation error. The object
// families check AutomationAvailable first and name their object type.
#include "platform/automation.h"
#include "runtime/errors.h"

namespace tailrun::platform {

// Implements the automation interface with no state behind it: both Impl types are empty and impl_
// stays null in values and containers alike. Construction, destruction, clearing, copying, closing
// and the startup pair do nothing, so owners can be built and torn down in any order. Calls that
// would need a server go through NoAutomation and do not come back.
struct AutomationValue::Impl {};
struct AutomationContainer::Impl {};

namespace {
// Being noreturn, it also lets AutomationDispId, which must yield a number, end without a return
// statement.
[[noreturn]] void NoAutomation() { RaiseUnsupported("OLE automation is not available in this build"); }
}  // namespace

AutomationValue::AutomationValue() : impl_(nullptr) {}
AutomationValue::~AutomationValue() = default;
void AutomationValue::Clear() {}
bool AutomationValue::Empty() const { return true; }
// Both sides are empty here, so copying nothing already gives the right result and needs no error.
void AutomationValue::CopyFrom(const AutomationValue&) {}

bool AutomationAvailable() { return false; }
void AutomationStartup() {}
void AutomationShutdown() {}

void AutomationCreate(AutomationValue&, const std::string&, uint8_t*, bool&) { NoAutomation(); }
void AutomationCreateRemote(AutomationValue&, const std::string&, const std::string&, uint8_t*, bool&) {
  NoAutomation();
}
void AutomationGetActive(AutomationValue&, const std::string&, uint8_t*, bool&) { NoAutomation(); }
int32_t AutomationDispId(const AutomationValue&, const std::string&) { NoAutomation(); }
void AutomationInvoke(const AutomationValue&, int32_t, uint8_t, const std::vector<AutomationArg>&,
                      AutomationResult*) {
  NoAutomation();
}
void AutomationGetInto(const AutomationValue&, int32_t, AutomationValue&) { NoAutomation(); }

AutomationContainer::AutomationContainer() : impl_(nullptr) {}
AutomationContainer::~AutomationContainer() = default;
void AutomationContainer::Embed(const std::string&, AutomationValue&, uint8_t*, bool&) { NoAutomation(); }
void AutomationContainer::DoVerb(int32_t, uintptr_t) { NoAutomation(); }
// Quiet rather than raising: no object can ever have been embedded, so there is nothing to close.
void AutomationContainer::Close() {}
void AutomationContainer::CopyToClipboard() { NoAutomation(); }
void AutomationContainer::PasteFromClipboard(AutomationValue&) { NoAutomation(); }
void AutomationContainer::Update() { NoAutomation(); }
int32_t AutomationContainer::State() const { return 0; }
bool AutomationContainer::Modified() const { return false; }
// The flag is dropped, so Modified answers false even after SetModified(true).
void AutomationContainer::SetModified(bool) {}

}  // namespace tailrun::platform
