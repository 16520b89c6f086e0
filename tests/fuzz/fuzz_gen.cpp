// Structure-aware differential target: the input is a stream of choices
// from which program_gen.cpp builds a well-formed image (every storage
// type, operator, call form, element and parameter read), and the image
// runs on the decoded form and on the byte path, which must agree.
// With TAILRUN_FUZZ_IMAGE=FILE the image is also written to FILE (to read
// a finding with tailasm dump).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "differential.h"
#include "program_gen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tailrun::fuzz::Choices in(data, size);
  const tailrun::fuzz::GeneratedProgram program = tailrun::fuzz::GenerateProgram(in);
  if (const char* path = std::getenv("TAILRUN_FUZZ_IMAGE")) {
    if (std::FILE* f = std::fopen(path, "wb")) {
      std::fwrite(program.image.data(), 1, program.image.size(), f);
      std::fclose(f);
    }
  }
  tailrun::fuzz::CompareDecodedWithBytes(program.image.data(), program.image.size());
  return 0;
}
