// File-open (type 44) and file-save (type 45) dialogs: a toolkit dialog
// each, created with no owner, no Tag and no events.
#include <memory>

#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "runtime/state.h"
#include "toolkit/file_dialogs.h"

namespace tailrun {

namespace {

// Holds the dialog through a pointer instead of inheriting from it, so one class serves both types
// and the selectors need only the TOpenDialog interface.
struct FileDialogObject : ObjectInstance {
  explicit FileDialogObject(bool save) : dialog(save ? new TSaveDialog : new TOpenDialog) {}
  std::unique_ptr<TOpenDialog> dialog;
};

// The type comes from the call because open and save dialogs live in separate lists but share
// these selectors.
TOpenDialog& DialogAt(const SelectorCall& c) { return *InstanceAt<FileDialogObject>(c.type, c.index).dialog; }

// Runs the dialog; the code position is kept across the messages it runs.
bool RunDialog(TOpenDialog& d) {
  // Handlers run by those messages can move the shared position; without putting it back,
  // execution would go on from wherever they left it.
  const uint32_t resume = rt.code.pos;
  bool ok = d.Execute();
  rt.code.pos = resume;
  return ok;
}

std::unique_ptr<ObjectInstance> CreateOpenDialog(int32_t) { return std::make_unique<FileDialogObject>(false); }
std::unique_ptr<ObjectInstance> CreateSaveDialog(int32_t) { return std::make_unique<FileDialogObject>(true); }

}  // namespace

extern const ObjectFamilyHooks kOpenDialogHooks{.create = CreateOpenDialog};
extern const ObjectFamilyHooks kSaveDialogHooks{.create = CreateSaveDialog};

void FileDialogWriteSelector(const SelectorCall& c) {
  TOpenDialog& d = DialogAt(c);
  switch (c.selector) {
    case 0: d.Title = ArgText(); break;
    case 1: d.Filter = ArgText(); break;
    case 2: d.FilterIndex = ArgRounded(); break;
    case 3: d.InitialDir = ArgText(); break;
    // Called as a statement, so whether the user confirmed or cancelled is dropped; the read of
    // the same selector returns it.
    case 4: RunDialog(d); break;
    case 5: d.FileName = ArgText(); break;
    default: break;
  }
}

void FileDialogReadSelector(const SelectorCall& c, Eval& e) {
  TOpenDialog& d = DialogAt(c);
  switch (c.selector) {
    case 0: e.PushStr(d.Title); break;
    case 1: e.PushStr(d.Filter); break;
    case 2: e.PushNum(d.FilterIndex); break;
    case 3: e.PushStr(d.InitialDir); break;
    case 4: e.PushNum(RunDialog(d) ? 1 : 0); break;
    case 5: e.PushStr(d.FileName); break;
    // An unknown selector still pushes a value, so the surrounding expression finds an operand.
    default: e.PushNum(0); break;
  }
}

}  // namespace tailrun
