// The machine side of library calls: loading and freeing libraries, finding
// functions, the call itself and the addresses of the callback entry points.
// native_win32.cpp does this with the Windows loader and a small i386 call
// thunk; native_posix.cpp (the host build) has no libraries to load and
// raises a runtime error that names the library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tailrun::ffi {

// Loads the library under the name given; 0 when it cannot be loaded.
uintptr_t NativeLoadLibrary(const std::string& name);
void NativeFreeLibrary(uintptr_t handle);
// The exported function of that exact name; null when there is none.
void* NativeFindFunction(uintptr_t handle, const std::string& name);

// What a function left in the result registers.
struct NativeResult {
  uint32_t eax = 0;
  uint32_t edx = 0;
  double st0 = 0;        // the floating-point result, when one was left
  bool hasFloat = false; // the function left a value on the x87 stack
};

// Calls fn with the 32-bit stack slots in order (slot 0 at the lowest
// address, where the first argument of the standard layout lies). The stack
// pointer is restored after the call, so functions that remove their
// arguments and functions that leave them both work. A processor exception
// inside the function that the function does not handle itself (an access
// violation, for example) raises the matching runtime error, naming the
// library and the function.
NativeResult NativeCall(void* fn, const uint32_t* slots, size_t count, const std::string& library,
                        const std::string& function);

// The zero-terminated text at an address a function returned ("" for 0). An
// address that cannot be read raises the access-violation error naming the
// function, as a fault inside it does.
std::string NativeTextAt(uint32_t address, const std::string& library, const std::string& function);

// The address of the callback entry point for k (0..6) arguments.
int32_t CallbackEntryAddress(int k);

}  // namespace tailrun::ffi
