// The runtime's error hierarchy. Each class stands for one of the platform's
// errors that statements and expressions raise; the process entry catches
// whatever reaches it and prints the standard report.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun {

enum class ErrorKind : uint8_t {
  InOut,           // I/O error
  InvalidOp,       // invalid floating-point operation
  ZeroDivide,      // floating-point division by zero
  IntZeroDivide,   // integer division by zero
  Overflow,        // floating-point overflow
  ListIndex,       // list index out of bounds
  Convert,         // conversion error
  StreamRead,      // stream read error
  FileCreate,      // file creation error
  PrivInstruction, // privileged instruction
  Automation,      // automation error
  DamagedImage,    // the program image is malformed
  StackOverflow,   // nesting too deep for the native stack
  OutOfMemory,     // a pool or list would outgrow its limit
  Unsupported,     // the statement or value needs what this build lacks
  FileOpen,        // file open error (streams)
  StreamWrite,     // stream write error
  AccessViolation, // a raw address that is not readable or writable
  External,        // another processor exception inside a library function
  Registry,        // a registry read or write failed
  InvalidOperation, // an operation an object cannot do in its state
  InvalidGraphic,  // a picture that is not a valid image
  Printer,         // the printer refused a job or a selection
  OutOfResources,  // the system could not make a window or a GDI object
};

// The class name the standard report shows for a kind ("EInOutError", ...).
const char* ErrorKindName(ErrorKind kind);

class RuntimeError {
 public:
  RuntimeError(ErrorKind kind, std::string message, int32_t code = 0)
      : kind_(kind), message_(std::move(message)), code_(code) {}
  ErrorKind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  // The platform's error number where the error has one (I/O errors).
  int32_t code() const { return code_; }

 private:
  ErrorKind kind_;
  std::string message_;
  int32_t code_;
};

// Raisers, kept out of line so that the checks on the hot path stay small.
[[noreturn]] void RaiseInOut(int32_t code, const std::string& message);
[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseIntZeroDivide();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseListIndex(int64_t index);
[[noreturn]] void RaiseConvert(const std::string& message);
[[noreturn]] void RaiseDamaged(const std::string& message);
[[noreturn]] void RaiseStackOverflow();
[[noreturn]] void RaiseOutOfMemory(const std::string& what);
// "Out of system resources: " and what could not be made ("a window").
[[noreturn]] void RaiseOutOfResources(const std::string& what);
[[noreturn]] void RaiseUnsupported(const std::string& what);
[[noreturn]] void RaiseError(ErrorKind kind, const std::string& message);

// The I/O error a text-channel statement raises in a windowed process.
[[noreturn]] void RaiseFileNotOpenForOutput();

// An error as the reports describe it:
//   EZeroDivide: Floating point division by zero at code position 0x0000002A
std::string ErrorDescription(const char* kindName, const std::string& message, uint32_t position);

// An error that an event dispatcher, a callback entry point or a window
// hook discards still reaches the program's author, as one text
//   error in button 0.OnClick -> 0x00000120: EDivByZero: Division by zero at code position 0x0000012C
// (the handler, its code position, then the error and the statement that
// raised it): always to the debugger's output (OutputDebugStringA, nothing
// without a debugger), to the trace when one is written, and with
// TAILRUN_ERRORS=1 to standard error (console) or in a message box
// (windowed). A box is shown once for each handler and failing statement,
// and never while another such box is open: a handler that fails at every
// window message would otherwise bury the program in boxes.
void ReportDiscardedError(const std::string& handler, uint32_t handlerPosition, const char* kindName,
                          const std::string& message, uint32_t position);
// Whether ReportDiscardedError also shows the error (TAILRUN_ERRORS=1).
void ShowDiscardedErrors(bool on);

}  // namespace tailrun
