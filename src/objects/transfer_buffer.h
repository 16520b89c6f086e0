// The TransferBuffer: one 32768-byte buffer shared by the registry's binary
// values, the sockets' receives and the clipboard.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tailrun {

inline constexpr int32_t kTransferBufferSize = 32768;
extern uint8_t TransferBuffer[kTransferBufferSize];

// A requested byte count clamped to the buffer: 0 to kTransferBufferSize.
inline int32_t ClampToTransferBuffer(int32_t n) {
  return n < 0 ? 0 : n > kTransferBufferSize ? kTransferBufferSize : n;
}

}  // namespace tailrun
