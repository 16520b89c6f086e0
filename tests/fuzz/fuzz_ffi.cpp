// The machine side of library calls for the fuzz targets: nothing is loaded
// or called. Library names that start with a letter from A to M "load"
// (a made-up handle), the others fail; function names that start with a
// letter from A to M are "found". A call returns zeros, except that an
// argument that equals a made-up callback entry address calls that entry
// point with the arguments after it, so that the callback loop runs too.
#include <string>

#include "ffi/callbacks.h"
#include "ffi/native.h"

namespace tailrun::ffi {

namespace {
constexpr uint32_t kEntryBase = 0x1000;
bool Found(const std::string& name) { return !name.empty() && name[0] >= 'A' && name[0] <= 'M'; }
}  // namespace

uintptr_t NativeLoadLibrary(const std::string& name) { return Found(name) ? 0x10000 + name.size() : 0; }

void NativeFreeLibrary(uintptr_t) {}

void* NativeFindFunction(uintptr_t, const std::string& name) {
  static char fake;
  return Found(name) ? &fake : nullptr;
}

NativeResult NativeCall(void*, const uint32_t* slots, size_t count, const std::string&, const std::string&) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t k = slots[i] - kEntryBase;
    if (k < static_cast<uint32_t>(kCallbackEntries)) {
      int32_t args[kCallbackEntries] = {};
      for (uint32_t a = 0; a < k && i + 1 + a < count; ++a) args[a] = static_cast<int32_t>(slots[i + 1 + a]);
      RunCallbacks(static_cast<int>(k), args);
    }
  }
  return NativeResult{};
}

std::string NativeTextAt(uint32_t address, const std::string&, const std::string&) {
  // Nothing was called, so no address to read: a made-up one gives "".
  (void)address;
  return {};
}

int32_t CallbackEntryAddress(int k) { return static_cast<int32_t>(kEntryBase) + k; }

}  // namespace tailrun::ffi
