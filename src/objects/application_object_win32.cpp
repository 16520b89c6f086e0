// The application (type 85): the toolkit's application object, never
// declared; the object index is ignored.
#include <string>
#include <vector>

#include "exec/resources.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/object_model.h"
#include "objects/picture_objects.h"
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

// The application object lives as long as the process: what a run writes
// of it goes back to how the first write of the process found it, so that
// a run after it in the same process starts as in a new one.
struct ApplicationStart {
  std::string title;
  int hintPause, hintHidePause, hintShortPause;
  TColor hintColor;
  bool showHint;
  std::string helpFile;
};
bool gApplicationWritten = false;

const ApplicationStart& StartOfApplication() {
  const TApplication& app = Application();
  static const ApplicationStart start{app.Title,         app.HintPause, app.HintHidePause, app.HintShortPause,
                                      app.HintColor,     app.ShowHint,  app.HelpFile};
  return start;
}

TApplication& WrittenApplication() {
  StartOfApplication();
  gApplicationWritten = true;
  return Application();
}

void ResetApplication() {
  gShowHintWritten = 1;
  if (!gApplicationWritten) return;
  gApplicationWritten = false;
  const ApplicationStart& start = StartOfApplication();
  TApplication& app = Application();
  app.SetTitle(start.title);
  app.HintPause = start.hintPause;
  app.HintHidePause = start.hintHidePause;
  app.HintShortPause = start.hintShortPause;
  app.HintColor = start.hintColor;
  app.ShowHint = start.showHint;
  app.HelpFile = start.helpFile;
}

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

void ApplicationWriteIcon(const SelectorCall&) { WriteIconOperand(Application().Icon); }

void ApplicationWriteIconResource(const SelectorCall&) { LoadIconResource(Application().Icon, rt.code.U8()); }

void ApplicationWriteTitle(const SelectorCall&) { WrittenApplication().SetTitle(ArgText()); }
void ApplicationWriteHintColor(const SelectorCall&) { WrittenApplication().HintColor = ArgTruncated(); }
void ApplicationWriteHintHidePause(const SelectorCall&) { WrittenApplication().HintHidePause = ArgTruncated(); }
void ApplicationWriteHintPause(const SelectorCall&) { WrittenApplication().HintPause = ArgTruncated(); }
void ApplicationWriteHintShortPause(const SelectorCall&) { WrittenApplication().HintShortPause = ArgTruncated(); }
void ApplicationWriteHelpFile(const SelectorCall&) { WrittenApplication().HelpFile = ArgText(); }
void ApplicationWriteTerminate(const SelectorCall&) { platform::ExitProcessNow(0); }
void ApplicationWriteMinimize(const SelectorCall&) { Application().Minimize(); }

void ApplicationWriteHelpCommand(const SelectorCall&) {
  const int32_t command = ArgTruncated();
  const int32_t data = ArgTruncated();
  Application().HelpCommand(static_cast<UINT>(command), static_cast<ULONG_PTR>(static_cast<uint32_t>(data)));
}

void ApplicationWriteHelpContext(const SelectorCall&) { Application().HelpContext(ArgTruncated()); }
void ApplicationWriteHelpJump(const SelectorCall&) { Application().HelpJump(ArgText()); }

// Turning hints off hides the one showing.
void ApplicationWriteShowHint(const SelectorCall&) {
  TApplication& app = WrittenApplication();
  gShowHintWritten = static_cast<uint8_t>(ArgTruncated() & 0xFF);
  app.ShowHint = gShowHintWritten != 0;
  if (!app.ShowHint) app.CancelHint();
}

void ApplicationReadIcon(const SelectorCall&, Eval& e) { e.PushNum(ReadIconToTransfer(Application().Icon)); }

void ApplicationReadHandle(const SelectorCall&, Eval& e) { e.PushNum(Handle32(Application().Handle())); }
void ApplicationReadExeName(const SelectorCall&, Eval& e) {
  e.PushStr(WithoutDirectory(platform::OwnExecutablePath()));
}
void ApplicationReadTitle(const SelectorCall&, Eval& e) { e.PushStr(Application().Title); }
void ApplicationReadHintColor(const SelectorCall&, Eval& e) { e.PushNum(Application().HintColor); }
void ApplicationReadHintHidePause(const SelectorCall&, Eval& e) { e.PushNum(Application().HintHidePause); }
void ApplicationReadHintPause(const SelectorCall&, Eval& e) { e.PushNum(Application().HintPause); }
void ApplicationReadHintShortPause(const SelectorCall&, Eval& e) { e.PushNum(Application().HintShortPause); }
void ApplicationReadHelpFile(const SelectorCall&, Eval& e) { e.PushStr(Application().HelpFile); }
void ApplicationReadShowHint(const SelectorCall&, Eval& e) { e.PushNum(Application().ShowHint ? gShowHintWritten : 0); }

}  // namespace tailrun
