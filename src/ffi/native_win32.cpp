// Library calls on Windows: the loader, and a small i386 thunk of our own
// that lays the arguments out on the stack, calls the function and puts its
// own stack pointer back afterwards, whatever the function's convention.
//
// The thunk also installs a structured exception frame around the call. An
// exception the library does not handle itself (an access violation, a
// division by zero, ...) reaches that frame's handler, which unwinds the
// library's frames with RtlUnwind, as a __try/__except block would, and
// resumes the thunk at its recovery point; the caller then raises the
// runtime error. A fault inside program code that a callback runs while the
// library is active is not the library's: the handler passes it on.
#include <windows.h>

#include <cstddef>
#include <cstdio>

#include "ffi/callbacks.h"
#include "ffi/native.h"
#include "runtime/errors.h"

namespace {

// One call as the thunk sees it; the offsets are spelled out in the
// assembly below.
struct ThunkCall {
  void* fn;              // 0
  const uint32_t* slots; // 4
  uint32_t count;        // 8
  uint32_t eax;          // 12
  uint32_t edx;          // 16
  uint32_t hasFloat;     // 20
  double st0;            // 24
  uint16_t status;       // 32: x87 status word before the call
  uint16_t control;      // 34: x87 control word before the call
  int32_t nesting;       // 36: callback nesting when the call began
  uint32_t faultCode;    // 40
  uint32_t faultAddress; // 44
  uint32_t faultAccess;  // 48
  uint32_t faultTarget;  // 52
};
static_assert(offsetof(ThunkCall, fn) == 0 && offsetof(ThunkCall, slots) == 4 && offsetof(ThunkCall, count) == 8);
static_assert(offsetof(ThunkCall, eax) == 12 && offsetof(ThunkCall, edx) == 16 && offsetof(ThunkCall, hasFloat) == 20);
static_assert(offsetof(ThunkCall, st0) == 24 && offsetof(ThunkCall, status) == 32 && offsetof(ThunkCall, control) == 34);
static_assert(offsetof(ThunkCall, nesting) == 36);

// The exception registration the thunk pushes: the system's two fields,
// then ours.
struct ThunkRecord {
  ThunkRecord* next;  // 0: the previous exception registration
  void* handler;      // 4
  void* previous;     // 8: the thunk record of the enclosing call, if any
  ThunkCall* call;    // 12
  uint32_t ebp;       // 16: the thunk's frame pointer
};

}  // namespace

extern "C" {
// The innermost active thunk record (null outside library calls).
void* tailrun_ffi_current = nullptr;
// Returns 0 after a normal return of call->fn, 1 after an exception inside it.
int tailrun_ffi_thunk(ThunkCall* call);
// Continues at the thunk's recovery point with the stack at the record.
[[noreturn]] void tailrun_ffi_resume(ThunkRecord* record);
EXCEPTION_DISPOSITION tailrun_ffi_seh_handler(EXCEPTION_RECORD* er, void* frame, CONTEXT* ctx, void* dispatcher);
}

asm(R"(
    .text
    .globl _tailrun_ffi_thunk
    .def _tailrun_ffi_thunk; .scl 2; .type 32; .endef
_tailrun_ffi_thunk:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 8(%ebp), %ebx
    pushl %ebp                       # record + 16
    pushl %ebx                       # record + 12: the call
    pushl _tailrun_ffi_current       # record + 8
    pushl $_tailrun_ffi_seh_handler  # record + 4
    pushl %fs:0                      # record + 0
    movl %esp, %fs:0
    movl %esp, _tailrun_ffi_current
    fnstsw 32(%ebx)
    fnstcw 34(%ebx)
    movl 8(%ebx), %ecx               # the arguments, slot 0 lowest
    leal 0(,%ecx,4), %eax
    subl %eax, %esp
    andl $-16, %esp
    movl 4(%ebx), %esi
    movl %esp, %edi
    cld
    rep movsl
    call *(%ebx)
    movl _tailrun_ffi_current, %esp  # our stack, however the callee left it
    movl 12(%esp), %ebx
    movl %eax, 12(%ebx)
    movl %edx, 16(%ebx)
    fnstsw %ax                       # a value left on the x87 stack moves TOP
    movw 32(%ebx), %dx
    xorw %ax, %dx
    testw $0x3800, %dx
    jz 1f
    fstpl 24(%ebx)
    movl $1, 20(%ebx)
1:
    xorl %eax, %eax
    jmp 2f
    .globl _tailrun_ffi_recover
_tailrun_ffi_recover:
    movl 12(%esp), %ebx
    fninit
    fldcw 34(%ebx)
    movl $1, %eax
2:
    movl 0(%esp), %ecx
    movl %ecx, %fs:0
    movl 8(%esp), %ecx
    movl %ecx, _tailrun_ffi_current
    movl 16(%esp), %ebp
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

    .globl _tailrun_ffi_resume
    .def _tailrun_ffi_resume; .scl 2; .type 32; .endef
_tailrun_ffi_resume:
    movl 4(%esp), %esp
    jmp _tailrun_ffi_recover
)");

namespace {
// The exceptions that end a library call with a runtime error: every error
// (severity 3) and the misalignment, breakpoint and single-step warnings.
bool EndsTheCall(DWORD code) {
  return (code >> 30) == 3 || code == 0x80000002u || code == 0x80000003u || code == 0x80000004u;
}
}  // namespace

extern "C" EXCEPTION_DISPOSITION tailrun_ffi_seh_handler(EXCEPTION_RECORD* er, void* frame, CONTEXT*, void*) {
  if (er->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  auto* record = static_cast<ThunkRecord*>(frame);
  ThunkCall* call = record->call;
  // Raised by program code of a callback nested in this call: not ours.
  if (call->nesting != tailrun::ffi::CallbackNesting()) return ExceptionContinueSearch;
  if (!EndsTheCall(er->ExceptionCode)) return ExceptionContinueSearch;
  call->faultCode = er->ExceptionCode;
  call->faultAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(er->ExceptionAddress));
  call->faultAccess = er->NumberParameters >= 1 ? static_cast<uint32_t>(er->ExceptionInformation[0]) : 0;
  call->faultTarget = er->NumberParameters >= 2 ? static_cast<uint32_t>(er->ExceptionInformation[1]) : 0;
  RtlUnwind(frame, nullptr, er, nullptr);
  tailrun_ffi_resume(record);
}

namespace tailrun::ffi {

uintptr_t NativeLoadLibrary(const std::string& name) {
  return reinterpret_cast<uintptr_t>(LoadLibraryA(name.c_str()));
}

void NativeFreeLibrary(uintptr_t handle) {
  if (handle) FreeLibrary(reinterpret_cast<HMODULE>(handle));
}

void* NativeFindFunction(uintptr_t handle, const std::string& name) {
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name.c_str()));
}

namespace {
std::string Hex8(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", static_cast<unsigned>(v));
  return b;
}

[[noreturn]] void RaiseFault(const ThunkCall& c, const std::string& library, const std::string& function) {
  const std::string where = " in " + function + " of " + library + " at address " + Hex8(c.faultAddress);
  switch (c.faultCode) {
    case EXCEPTION_ACCESS_VIOLATION: {
      const char* access = c.faultAccess == 1 ? "Write" : c.faultAccess == 8 ? "Execution" : "Read";
      RaiseError(ErrorKind::AccessViolation,
                 "Access violation" + where + ". " + access + " of address " + Hex8(c.faultTarget));
    }
    case EXCEPTION_INT_DIVIDE_BY_ZERO: RaiseError(ErrorKind::IntZeroDivide, "Division by zero" + where);
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: RaiseError(ErrorKind::ZeroDivide, "Floating point division by zero" + where);
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_STACK_CHECK: RaiseError(ErrorKind::InvalidOp, "Invalid floating point operation" + where);
    case EXCEPTION_FLT_OVERFLOW: RaiseError(ErrorKind::Overflow, "Floating point overflow" + where);
    case EXCEPTION_PRIV_INSTRUCTION: RaiseError(ErrorKind::PrivInstruction, "Privileged instruction" + where);
    case EXCEPTION_STACK_OVERFLOW: RaiseError(ErrorKind::StackOverflow, "Stack overflow" + where);
    default: RaiseError(ErrorKind::External, "External exception " + Hex8(c.faultCode) + where);
  }
}
}  // namespace

NativeResult NativeCall(void* fn, const uint32_t* slots, size_t count, const std::string& library,
                        const std::string& function) {
  ThunkCall c{};
  c.fn = fn;
  c.slots = slots;
  c.count = static_cast<uint32_t>(count);
  c.nesting = CallbackNesting();
  if (tailrun_ffi_thunk(&c) != 0) RaiseFault(c, library, function);
  NativeResult r;
  r.eax = c.eax;
  r.edx = c.edx;
  r.hasFloat = c.hasFloat != 0;
  r.st0 = r.hasFloat ? c.st0 : 0.0;
  return r;
}

namespace {
// Measured through the thunk, so that an unreadable address is a fault the
// call's exception frame catches.
size_t __cdecl TextLength(const char* p) {
  size_t n = 0;
  while (p[n]) ++n;
  return n;
}
}  // namespace

std::string NativeTextAt(uint32_t address, const std::string& library, const std::string& function) {
  if (address == 0) return {};
  const uint32_t slot = address;
  NativeResult r = NativeCall(reinterpret_cast<void*>(&TextLength), &slot, 1, library, function + " (its text result)");
  return std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(address)), r.eax);
}

int32_t CallbackEntryAddress(int k) {
  void* entries[kCallbackEntries] = {
      reinterpret_cast<void*>(&CallbackEntry0), reinterpret_cast<void*>(&CallbackEntry1),
      reinterpret_cast<void*>(&CallbackEntry2), reinterpret_cast<void*>(&CallbackEntry3),
      reinterpret_cast<void*>(&CallbackEntry4), reinterpret_cast<void*>(&CallbackEntry5),
      reinterpret_cast<void*>(&CallbackEntry6)};
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(entries[k]));
}

}  // namespace tailrun::ffi
