// The clipboard (type 78): one system-wide object that is never declared;
// the object index is ignored. Texts read from it go through the transfer
// buffer, which bounds them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "expr/evaluator.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "platform/clipboard.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

// The longest text AsText reads (the rest of the transfer buffer is left
// for the closing zero byte).
inline constexpr size_t kClipboardTextMax = 31999;


namespace {

void RequireClipboard() {
  if (!platform::ClipboardAvailable())
    RaiseUnsupported(ObjectTypeName(kObjClipboard) + " needs the system clipboard, which this build lacks");
}

// Formats and handles are unsigned 32-bit numbers; negative ones wrap.
uint32_t Handle32(double v) {
  double r = std::nearbyint(v);
  if (r >= 2147483648.0 && r < 4294967296.0) return static_cast<uint32_t>(r);
  return static_cast<uint32_t>(Round32(v));
}

// Copies at most max characters of the clipboard text into the transfer
// buffer, ends them with a zero byte and reads them back up to the first
// zero.
std::string ThroughTransferBuffer(size_t max) {
  std::string text = platform::ClipboardGetText();
  uint8_t* buf = gTransferBuffer.data();
  size_t n = std::min({text.size(), max, kTransferBufferSize - 1});
  std::memcpy(buf, text.data(), n);
  buf[n] = 0;
  return std::string(reinterpret_cast<const char*>(buf), n);
}

}  // namespace

extern const ObjectFamilyHooks kClipboardHooks{};

void ClipboardWriteAsText(const SelectorCall&) {
  std::string text = EvalText();
  RequireClipboard();
  platform::ClipboardSetText(text);
}

void ClipboardWriteClear(const SelectorCall&) {
  SkipSeparator();
  RequireClipboard();
  platform::ClipboardClear();
}

void ClipboardWriteClose(const SelectorCall&) {
  SkipSeparator();
  RequireClipboard();
  platform::ClipboardClose();
}

void ClipboardWriteOpen(const SelectorCall&) {
  SkipSeparator();
  RequireClipboard();
  platform::ClipboardOpen();
}

// The selectors that only read: the expression is evaluated and discarded.
void ClipboardWriteDiscard(const SelectorCall&) {
  double n;
  std::string s;
  EvalValue(n, s);
}

void ClipboardWriteSetAsHandle(const SelectorCall&) {
  SkipSeparator();
  const double format = EvalNumber();
  SkipSeparator();
  const double handle = EvalNumber();
  SkipSeparator();
  RequireClipboard();
  platform::ClipboardSetHandle(Handle32(format), Handle32(handle));
}

void ClipboardWriteSetTextBuf(const SelectorCall&) {
  SkipSeparator();
  std::string text = EvalText();
  SkipSeparator();
  RequireClipboard();
  platform::ClipboardSetText(text);
}

void ClipboardReadAsText(const SelectorCall&, Eval& e) {
  RequireClipboard();
  e.PushStr(ThroughTransferBuffer(kClipboardTextMax));
}

void ClipboardReadHasFormat(const SelectorCall&, Eval& e) {
  const double format = EvalNumber();
  RequireClipboard();
  e.PushNum(platform::ClipboardHasFormat(Handle32(format)) ? 1 : 0);
}

void ClipboardReadGetAsHandle(const SelectorCall&, Eval& e) {
  const double format = EvalNumber();
  RequireClipboard();
  e.PushNum(platform::ClipboardGetHandle(Handle32(format)));
}

// At most n - 1 characters; sizes beyond the buffer are bounded by it.
void ClipboardReadGetTextBuf(const SelectorCall&, Eval& e) {
  const int32_t n = Round32(EvalNumber());
  RequireClipboard();
  const size_t max = n <= 1 ? 0 : static_cast<size_t>(n) - 1;
  e.PushStr(ThroughTransferBuffer(max));
}

}  // namespace tailrun
