#include "runtime/errors.h"

#include "runtime/fuzzing.h"

namespace tailrun {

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

}  // namespace tailrun
