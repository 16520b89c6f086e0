// Fuzz target: file streams on a scratch folder. The input is a program
// image run as the process entry runs it (like fuzz_image), with file
// streams that really open, read, write and seek files: each input starts
// with an empty folder, and a name given by the program is its last part
// inside it.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "runtime/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tailrun::fuzz::UseScratchFolder(true);
  tailrun::fuzz::BeginInput();
  try {
    tailrun::RunImage(std::vector<uint8_t>(data, data + size));
  } catch (const tailrun::fuzz::ProcessExit&) {
  }
  return 0;
}
