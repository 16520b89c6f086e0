/*
 * Reserves the static storage of TransferBuffer, zero until something writes to it.
 */
#include "objects/transfer_buffer.h"

namespace tailrun {

uint8_t TransferBuffer[kTransferBufferSize];

}  // namespace tailrun
