// The application (type 85): the toolkit's application object, never
// declared; the object index is ignored.
#include <string>
#include <vector>

#include "exec/resources.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/object_model.h"
#include "platform/platform.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {

// The byte the program last wrote to ShowHint: a read gives it back while
// hints are on.
uint8_t gShowHintWritten = 1;

// Puts back only the byte kept here; the toolkit's title, icon and hint settings are not touched.
void ResetApplication() { gShowHintWritten = 1; }

// Widening through an unsigned 32-bit value keeps a handle with its top bit set positive:
// 0x80000000 becomes 2147483648.
double Handle32(const void* handle) {
  return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
}

// The colon counts as a separator too, so "C:run.exe" gives "run.exe"; a path ending in a
// separator gives an empty text.
std::string WithoutDirectory(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A const at namespace scope has internal linkage by default; extern makes the hooks visible to
// other translation units.
extern const ObjectFamilyHooks kApplicationHooks{.reset = ResetApplication};

void ApplicationWrite(const SelectorCall& c) {
  TApplication& app = Application();
  switch (c.selector) {
    case 0: {
      double n;
      std::string path;
      if (ExpressionEvaluator(n, path) == 1) {
        if (!app.Icon.LoadFromFile(path)) RaiseInOut(2, "Cannot open file \"" + path + "\"");
      } else {
        // The number itself is ignored: the picture comes from the shared transfer icon, which
        // reading selector 0 fills.
        app.Icon.Assign(TransferIconObject());
      }
      break;
    }
    case 1: {
      // The resource number is a raw byte in the code stream, not an expression.
      uint8_t number = rt.code.U8();
      std::vector<uint8_t> bytes = CopyResourceAt(ResourcePosition(number));
      app.Icon.LoadFromMemory(bytes);
      break;
    }
    case 4: app.SetTitle(ArgText()); break;
    case 5: app.HintColor = ArgTruncated(); break;
    case 6: app.HintHidePause = ArgTruncated(); break;
    case 7: app.HintPause = ArgTruncated(); break;
    case 8: app.HintShortPause = ArgTruncated(); break;
    case 9: app.HelpFile = ArgText(); break;
    case 10: platform::ExitProcessNow(0);
    case 11: app.Minimize(); break;
    case 12: {
      // Separate statements fix the order in which the operands are consumed; C++ leaves the
      // evaluation order of call arguments open.
      int32_t command = ArgTruncated();
      int32_t data = ArgTruncated();
      app.HelpCommand(static_cast<UINT>(command), static_cast<ULONG_PTR>(static_cast<uint32_t>(data)));
      break;
    }
    case 13: app.HelpContext(ArgTruncated()); break;
    case 14: app.HelpJump(ArgText()); break;
    case 15: {
      // Only the low byte counts: 256 turns hints off, while -1 is stored as 255 and reads back as
      // 255.
      uint8_t b = static_cast<uint8_t>(ArgTruncated() & 0xFF);
      app.ShowHint = b != 0;
      gShowHintWritten = b;
      if (!app.ShowHint) app.CancelHint();
      break;
    }
    default: break;
  }
}

// A selector without a case here pushes nothing.
void ApplicationRead(const SelectorCall& c, Eval& e) {
  TApplication& app = Application();
  switch (c.selector) {
    case 0:
      SetTransferIcon(app.Icon);
      e.PushNum(Handle32(app.Icon.Handle()));
      break;
    case 2: e.PushNum(Handle32(app.Handle())); break;
    case 3: e.PushStr(WithoutDirectory(platform::OwnExecutablePath())); break;
    case 4: e.PushStr(app.Title); break;
    case 5: e.PushNum(app.HintColor); break;
    case 6: e.PushNum(app.HintHidePause); break;
    case 7: e.PushNum(app.HintPause); break;
    case 8: e.PushNum(app.HintShortPause); break;
    case 9: e.PushStr(app.HelpFile); break;
    // The toolkit's flag decides, so hints turned off elsewhere read as 0 whatever byte was
    // written.
    case 15: e.PushNum(app.ShowHint ? gShowHintWritten : 0); break;
    default: break;
  }
}

}  // namespace tailrun
