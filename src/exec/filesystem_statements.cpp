// File-system statements: directories, deleting and renaming files.
#include "exec/executor.h"
#include "expr/evaluator.h"
#include "platform/platform.h"

namespace tailrun {

namespace {
// Both directory statements go through here, so a failed change raises the run-time I/O error with
// the platform's code in its text.
void EnterDirectory(const std::string& path) {
  int32_t code = 0;
  if (!platform::ChangeDirectory(path, code)) RaiseInOut(code, "I/O error " + std::to_string(code));
}
}  // namespace

bool kw_chdir() {
  EnterDirectory(EvalText());
  return false;
}

// Only the first two characters count: "D:\work" enters "D:". A shorter or empty text passes
// through whole.
bool kw_chdrive() {
  EnterDirectory(EvalText().substr(0, 2));
  return false;
}

bool kw_mkdir() {
  platform::MakeDirectory(EvalText());
  return false;
}

bool kw_rmdir() {
  platform::RemoveDir(EvalText());
  return false;
}

bool kw_kill() {
  platform::RemoveFile(EvalText());
  return false;
}

bool kw_rename() {
  std::string from = EvalText();
  std::string to = EvalText();
  platform::RenameFile(from, to);
  return false;
}

}  // namespace tailrun
