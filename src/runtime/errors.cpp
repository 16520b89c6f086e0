/*
 * Turns runtime failures into thrown RuntimeError objects and words them for reports. The raisers
 * pick a kind and a message and end in a throw, so control does not come back to their caller. An
 * error that was caught and dropped takes another path: ReportDiscardedError builds one text,
 * hands it to the debugger output and the trace, and passes it to ShowDiscarded when showing is
 * on. That switch, and the memory of what was boxed, live in gDiscarded, which ShowDiscardedErrors
 * resets.
 */
#include "runtime/errors.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/platform.h"
#include "runtime/fuzzing.h"
#include "runtime/state.h"
#include "runtime/trace.h"

namespace tailrun {

// The switch has no default, so a compiler can warn about an enumerator without a case. The names
// are literals, so the pointer stays valid and needs no freeing.
const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::InOut: return "EInOutError";
    case ErrorKind::InvalidOp: return "EInvalidOp";
    case ErrorKind::ZeroDivide: return "EZeroDivide";
    case ErrorKind::IntZeroDivide: return "EDivByZero";
    case ErrorKind::Overflow: return "EOverflow";
    case ErrorKind::ListIndex: return "EListError";
    case ErrorKind::Convert: return "EConvertError";
    case ErrorKind::StreamRead: return "EReadError";
    case ErrorKind::FileCreate: return "EFCreateError";
    case ErrorKind::PrivInstruction: return "EPrivilege";
    case ErrorKind::Automation: return "EOleError";
    case ErrorKind::DamagedImage: return "EDamagedImage";
    case ErrorKind::StackOverflow: return "EStackOverflow";
    case ErrorKind::OutOfMemory: return "EOutOfMemory";
    case ErrorKind::Unsupported: return "EUnsupported";
    case ErrorKind::FileOpen: return "EFOpenError";
    case ErrorKind::StreamWrite: return "EWriteError";
    case ErrorKind::AccessViolation: return "EAccessViolation";
    case ErrorKind::External: return "EExternalException";
    case ErrorKind::Registry: return "ERegistryException";
    case ErrorKind::InvalidOperation: return "EInvalidOperation";
    case ErrorKind::InvalidGraphic: return "EInvalidGraphic";
    case ErrorKind::Printer: return "EPrinter";
    case ErrorKind::OutOfResources: return "EOutOfResources";
  }
  return "Exception";
}

void RaiseError(ErrorKind kind, const std::string& message) { throw RuntimeError(kind, message); }
// The one raiser that passes a number on; errors from the others have code() 0.
void RaiseInOut(int32_t code, const std::string& message) {
  throw RuntimeError(ErrorKind::InOut, message, code);
}
void RaiseInvalidOp() { throw RuntimeError(ErrorKind::InvalidOp, "Invalid floating point operation"); }
void RaiseZeroDivide() { throw RuntimeError(ErrorKind::ZeroDivide, "Floating point division by zero"); }
void RaiseIntZeroDivide() { throw RuntimeError(ErrorKind::IntZeroDivide, "Division by zero"); }
void RaiseOverflow() { throw RuntimeError(ErrorKind::Overflow, "Floating point overflow"); }
void RaiseListIndex(int64_t index) {
  throw RuntimeError(ErrorKind::ListIndex, "List index out of bounds (" + std::to_string(index) + ")");
}
void RaiseConvert(const std::string& message) { throw RuntimeError(ErrorKind::Convert, message); }
void RaiseDamaged(const std::string& message) { throw RuntimeError(ErrorKind::DamagedImage, message); }
void RaiseStackOverflow() {
#ifdef TAILRUN_FUZZING
  // Set before the throw, so the mark remains even if a handler swallows the error.
  fuzzing::gPathDependentError = true;
#endif
  throw RuntimeError(ErrorKind::StackOverflow, "Stack overflow");
}
void RaiseOutOfMemory(const std::string& what) {
  throw RuntimeError(ErrorKind::OutOfMemory, "Out of memory: " + what);
}
void RaiseOutOfResources(const std::string& what) {
  throw RuntimeError(ErrorKind::OutOfResources, "Out of system resources: " + what + " could not be made");
}
void RaiseUnsupported(const std::string& what) { throw RuntimeError(ErrorKind::Unsupported, what); }
void RaiseFileNotOpenForOutput() { RaiseInOut(105, "File not open for output"); }

std::string ErrorDescription(const char* kindName, const std::string& message, uint32_t position) {
  char pos[32];
  // Takes 10 characters and the terminator, whatever the position.
  std::snprintf(pos, sizeof pos, "0x%08X", position);
  return std::string(kindName) + ": " + message + " at code position " + pos;
}

namespace {

// Identifies an error by its handler and failing position, not by its text: one statement failing
// with two different messages counts once, while two handlers failing at the same position count
// separately.
struct Shown {
  uint32_t handler, position;
  bool operator==(const Shown&) const = default;
};

struct DiscardedErrors {
  bool show = false;
  bool boxOpen = false;
  std::vector<Shown> boxed;
};
DiscardedErrors gDiscarded;

// A console program writes every error to standard error (a box only when
// that fails); a windowed one boxes each error once.
void ShowDiscarded(const std::string& text, Shown key) {
  DiscardedErrors& d = gDiscarded;
  // Tested before the list is touched: an error dropped because a box is open is not recorded, so
  // it can still get its own box later.
  if (d.boxOpen) return;
  if (!rt.isConsole) {
    if (std::find(d.boxed.begin(), d.boxed.end(), key) != d.boxed.end()) return;
    d.boxed.push_back(key);
  }
  // A message box dispatches window messages while it waits, so handlers can fail and enter this
  // function again; the flag turns those calls away until the box closes.
  d.boxOpen = true;
  platform::ShowErrorReport("tailrun", text, rt.isConsole);
  d.boxOpen = false;
}

}  // namespace

void ShowDiscardedErrors(bool on) {
  // Starting from a fresh object also forgets the boxed errors, so each may be shown once more
  // after this call.
  gDiscarded = DiscardedErrors{};
  gDiscarded.show = on;
}

void ReportDiscardedError(const std::string& handler, uint32_t handlerPosition, const char* kindName,
                          const std::string& message, uint32_t position) {
  char head[24];
  // 16 characters and the terminator, so 24 bytes hold it for every position.
  std::snprintf(head, sizeof head, " -> 0x%08X: ", handlerPosition);
  const std::string text = "error in " + handler + head + ErrorDescription(kindName, message, position);
#ifdef _WIN32
  OutputDebugStringA(("tailrun: " + text + "\n").c_str());
#endif
  // Debugger and trace get the text before any box, which may wait for the user.
  TraceErrorLine(text);
  if (gDiscarded.show) ShowDiscarded(text, Shown{handlerPosition, position});
}

}  // namespace tailrun
