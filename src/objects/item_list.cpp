/*
 * Defines the shared transfer buffer and reads one element's index, sub-selector and value from
 * the code.
 */
#include "objects/item_list.h"

namespace tailrun {

std::array<uint8_t, kTransferBufferSize> gTransferBuffer{};

ElementAttribute ReadElementAttribute() {
  ElementAttribute a;
  a.index = ArgRounded();
  // The sub-selector is a raw byte between two expressions, so these three reads cannot change
  // places.
  a.sub = rt.code.U8();
  a.isText = ExpressionEvaluator(a.number, a.text) == 1;
  return a;
}

}  // namespace tailrun
