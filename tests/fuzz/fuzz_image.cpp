// Fuzz target: the loader and the executor on an arbitrary program image,
// run as the process entry runs it.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "runtime/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tailrun::fuzz::BeginInput();
  try {
    tailrun::RunImage(std::vector<uint8_t>(data, data + size));
  } catch (const tailrun::fuzz::ProcessExit&) {
  }
  return 0;
}
