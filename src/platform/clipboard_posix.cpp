// The host build has no system clipboard; the clipboard family checks
// ClipboardAvailable and names its object type before reaching here.
#include "platform/clipboard.h"
#include "runtime/errors.h"

namespace tailrun::platform {

namespace {
[[noreturn]] void NoClipboard() { RaiseUnsupported("the clipboard is not available in this build"); }
}  // namespace

bool ClipboardAvailable() { return false; }
void ClipboardOpen() { NoClipboard(); }
void ClipboardClose() { NoClipboard(); }
void ClipboardClear() { NoClipboard(); }
void ClipboardSetText(const std::string&) { NoClipboard(); }
std::string ClipboardGetText() { NoClipboard(); }
void ClipboardSetHandle(uint32_t, uint32_t) { NoClipboard(); }
bool ClipboardHasFormat(uint32_t) { NoClipboard(); }
uint32_t ClipboardGetHandle(uint32_t) { NoClipboard(); }

}  // namespace tailrun::platform
