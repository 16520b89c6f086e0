// File-open (type 44) and file-save (type 45) dialogs: a toolkit dialog
// each, created with no owner, no Tag and no events.
#include <memory>

#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "runtime/state.h"
#include "toolkit/file_dialogs.h"

namespace tailrun {

namespace {

// Puts the toolkit's open and save dialogs behind indexed objects. One structure holds either kind
// through a TOpenDialog pointer, so a single set of selectors serves both types, finding the
// object by the type and index in the call. The properties are plain members of the dialog, and
// the execute selector shows it.
struct FileDialogObject : ObjectInstance {
  // The conditional compiles only because TSaveDialog derives from TOpenDialog. The object owns
  // whichever dialog it creates.
  explicit FileDialogObject(bool save) : dialog(save ? new TSaveDialog : new TOpenDialog) {}
  std::unique_ptr<TOpenDialog> dialog;
};

TOpenDialog& DialogAt(const SelectorCall& c) { return *InstanceAt<FileDialogObject>(c.type, c.index).dialog; }

// Runs the dialog; the code position is kept across the messages it runs.
bool RunDialog(TOpenDialog& d) {
  // Handlers run by messages during Execute read from the same rt.code, so without the restore the
  // next operand would be taken from wherever they stopped.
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

void FileDialogWriteCaption(const SelectorCall& c) { DialogAt(c).Title = ArgText(); }
void FileDialogWriteFilter(const SelectorCall& c) { DialogAt(c).Filter = ArgText(); }
void FileDialogWriteFilterIndex(const SelectorCall& c) { DialogAt(c).FilterIndex = ArgRounded(); }
void FileDialogWriteInitialDir(const SelectorCall& c) { DialogAt(c).InitialDir = ArgText(); }
void FileDialogWriteExecute(const SelectorCall& c) { RunDialog(DialogAt(c)); }
void FileDialogWriteFileName(const SelectorCall& c) { DialogAt(c).FileName = ArgText(); }

void FileDialogReadCaption(const SelectorCall& c, Eval& e) { e.PushStr(DialogAt(c).Title); }
void FileDialogReadFilter(const SelectorCall& c, Eval& e) { e.PushStr(DialogAt(c).Filter); }
void FileDialogReadFilterIndex(const SelectorCall& c, Eval& e) { e.PushNum(DialogAt(c).FilterIndex); }
void FileDialogReadInitialDir(const SelectorCall& c, Eval& e) { e.PushStr(DialogAt(c).InitialDir); }
// Reading this selector also opens the dialog. It pushes 1 or 0 for the result of Execute, which
// the write form drops.
void FileDialogReadExecute(const SelectorCall& c, Eval& e) { e.PushNum(RunDialog(DialogAt(c)) ? 1 : 0); }
void FileDialogReadFileName(const SelectorCall& c, Eval& e) { e.PushStr(DialogAt(c).FileName); }

}  // namespace tailrun
