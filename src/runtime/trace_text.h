// The text of a statement of the running image, as `tailasm dump` prints it
// (the disassembler's own decoding), kept once per code position.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun {

// Forgets the texts of an earlier image.
void ResetStatementTexts();
const std::string& StatementTextAt(uint32_t position);

}  // namespace tailrun
