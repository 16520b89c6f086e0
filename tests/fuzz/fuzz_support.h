// Shared by the fuzz targets: the sandboxed platform seam they link against
// and the per-input limits (native stack, statements, heap).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tailrun::fuzz {

// Thrown by the end statement in place of ending the process.
struct ProcessExit {
  int code;
};

// Call at the start of every input: sets the native-stack limit below the
// current frame and gives the run a fresh statement and heap budget.
void BeginInput();

// Output of the standard channels and error reports, kept between
// StartCapture and TakeCapture (for targets that compare runs); dropped
// otherwise.
void StartCapture();
std::string TakeCapture();
void Capture(const char* data, size_t size);

}  // namespace tailrun::fuzz
