/*
 * Defines the one zero-initialised byte buffer that object families share.
 */
#include "objects/item_list.h"

namespace tailrun {

std::array<uint8_t, kTransferBufferSize> gTransferBuffer{};

}  // namespace tailrun
