// Library calls in the host build: the libraries programs call are Windows
// DLLs, so there is nothing to load. Every call stops the program with a
// runtime error that names the library; so does asking for a callback
// entry point.
#include "ffi/native.h"
#include "runtime/errors.h"

namespace tailrun::ffi {

uintptr_t NativeLoadLibrary(const std::string& name) {
  RaiseUnsupported("library " + name + " cannot be called: library calls need the Windows build");
}

void NativeFreeLibrary(uintptr_t) {}

void* NativeFindFunction(uintptr_t, const std::string&) { return nullptr; }

NativeResult NativeCall(void*, const uint32_t*, size_t, const std::string& library, const std::string&) {
  RaiseUnsupported("library " + library + " cannot be called: library calls need the Windows build");
}

std::string NativeTextAt(uint32_t address, const std::string&, const std::string&) {
  // Nothing was called, so no address to read: a made-up one gives "".
  (void)address;
  return {};
}

int32_t CallbackEntryAddress(int) {
  RaiseUnsupported("callback entry points for libraries need the Windows build");
}

}  // namespace tailrun::ffi
