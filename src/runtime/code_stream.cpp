/*
 * Builds the messages for reads and jumps that leave the image; both functions throw, so the
 * accessors never continue past them.
 */
#include "runtime/code_stream.h"

#include "runtime/errors.h"

namespace tailrun {

void RaiseReadPastEnd(uint32_t position, uint32_t width) {
  RaiseDamaged("read of " + std::to_string(width) + " byte(s) at position " +
               std::to_string(position) + " runs past the end of the image");
}

void CodeStream::RaiseBadJump(int64_t target) {
  RaiseDamaged("code position " + std::to_string(target) + " lies outside the image");
}

}  // namespace tailrun
