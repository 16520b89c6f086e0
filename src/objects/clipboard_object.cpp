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

void ClipboardWrite(const SelectorCall& call) {
  const uint8_t selector = call.selector;
  switch (selector) {
    case 0: {
      std::string text = EvalText();
      RequireClipboard();
      platform::ClipboardSetText(text);
      break;
    }
    case 1: case 2: case 3:
      rt.code.U8();
      RequireClipboard();
      if (selector == 1) platform::ClipboardClear();
      else if (selector == 2) platform::ClipboardClose();
      else platform::ClipboardOpen();
      break;
    case 4: case 5: case 6: {
      double n;
      std::string s;
      EvalValue(n, s);
      break;
    }
    case 7: {
      rt.code.U8();
      double format = EvalNumber();
      rt.code.U8();
      double handle = EvalNumber();
      rt.code.U8();
      RequireClipboard();
      platform::ClipboardSetHandle(Handle32(format), Handle32(handle));
      break;
    }
    case 8: {
      rt.code.U8();
      std::string text = EvalText();
      rt.code.U8();
      RequireClipboard();
      platform::ClipboardSetText(text);
      break;
    }
    default: break;
  }
}

void ClipboardRead(const SelectorCall& call, Eval& e) {
  switch (call.selector) {
    case 0:
      RequireClipboard();
      e.PushStr(ThroughTransferBuffer(kClipboardTextMax));
      break;
    case 4: {
      double format = EvalNumber();
      RequireClipboard();
      e.PushNum(platform::ClipboardHasFormat(Handle32(format)) ? 1 : 0);
      break;
    }
    case 5: {
      double format = EvalNumber();
      RequireClipboard();
      e.PushNum(platform::ClipboardGetHandle(Handle32(format)));
      break;
    }
    case 6: {
      // At most n - 1 characters; sizes beyond the buffer are bounded by it.
      int32_t n = Round32(EvalNumber());
      RequireClipboard();
      size_t max = n <= 1 ? 0 : static_cast<size_t>(n) - 1;
      e.PushStr(ThroughTransferBuffer(max));
      break;
    }
    default: break;
  }
}

extern const ObjectFamilyHooks kClipboardHooks{};

}  // namespace tailrun
