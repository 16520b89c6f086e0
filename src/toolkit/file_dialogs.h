// TOpenDialog and TSaveDialog: the system's common file dialogs, run
// modally over the active window. Filter is "description|pattern|..."; a
// confirmed run leaves the chosen file in FileName (and all chosen files
// in Files with ofAllowMultiSelect) and the chosen filter pair in
// FilterIndex; a cancelled run changes nothing.
#pragma once
#include <string>
#include <vector>

#include "toolkit/component.h"

namespace tailrun {

// Option elements, in the toolkit's order.
enum TOpenOption : uint8_t {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify,
  ofEnableSizing,
};
using TOpenOptions = uint32_t;

class TOpenDialog : public TComponent {
 public:
  TOpenDialog() = default;
  ~TOpenDialog() override = default;

  std::string Title;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string FileName;
  std::string DefaultExt;
  TOpenOptions Options = (1u << ofHideReadOnly) | (1u << ofEnableSizing);
  // The files of the last confirmed run.
  std::vector<std::string> Files;

  // Runs the dialog; true when the user confirmed a file.
  virtual bool Execute();

 protected:
  virtual bool IsSave() const { return false; }
};

class TSaveDialog : public TOpenDialog {
 protected:
  bool IsSave() const override { return true; }
};

}  // namespace tailrun
