// Fuzz target: the assembler on arbitrary text. What assembles must also
// survive the way back: the dump of the image assembles to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tailasm/assembler.h"
#include "tailasm/disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> image;
  try {
    image = tailasm::AssembleText(text, "fuzz.tasm", "");
  } catch (const tailasm::AsmError&) {
    return 0;
  }
  std::string dump = tailasm::Disassemble(image);
  std::vector<uint8_t> back;
  try {
    back = tailasm::AssembleText(dump, "dump", "");
  } catch (const tailasm::AsmError&) {
    std::abort();  // a dump that does not assemble
  }
  if (back != image) std::abort();  // a dump that assembles to other bytes
  return 0;
}
