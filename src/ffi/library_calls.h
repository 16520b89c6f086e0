// External library calls: the library cache, the call of a function whose
// declaration travels with the call in the code stream, and the statements
// and built-ins around them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tailrun {
class Eval;
}

namespace tailrun::ffi {

// LibraryNames and LibraryHandles: the names asked for so far (upper-cased)
// and the handle loading returned for each, 0 for a failed load.
struct LibraryCache {
  std::vector<std::string> names;
  std::vector<uintptr_t> handles;
  // Text copies handed to general-form calls; they live until the run ends.
  std::vector<std::unique_ptr<char[]>> textCopies;
};
extern LibraryCache gLibraries;

// Frees every library still in the cache, in list order, and empties it
// (start of a run, shutdown).
void ReleaseLibraries();

// The name with ASCII letters a to z upper-cased.
std::string UpperAscii(std::string s);
// The cache entry of the (upper-cased) name; -1 when absent.
int FindLibrary(const std::string& upperName);

// CallLibraryFunction: reads the call operands with the result kind, calls
// and leaves the result in NumAcc or StrAcc; returns the result's kind (1
// text, 0 number).
uint8_t CallLibraryFunction();
// CallLibraryProcedure: the same operands without the result kind.
void CallLibraryProcedure();

// Pushes the result of CallLibraryFunction as the token's result type r
// reduces it.
void PushLibraryResult(Eval& e, uint8_t r, uint8_t kind);

}  // namespace tailrun::ffi
