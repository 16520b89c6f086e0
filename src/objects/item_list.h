// Helpers that several object families share: the variable-length item
// lists of selector operands and the runtime-wide transfer buffer.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "runtime/state.h"

namespace tailrun {

// ItemList: an opening byte; 11 means the list is empty. Otherwise an
// expression follows, then a byte, and the list goes on with another
// expression while that byte is not 11. `item` evaluates one expression
// (with ArgNumber, ArgText, ...) and uses it.
template <typename F>
void ReadItemList(F&& item) {
  CodeStream& cs = rt.code;
  while (cs.U8() != kEndMark) item();
}

// DelItems: a list of item indexes taken before any deletion. Each
// deletion moves the later items up by one, so the k-th index (from 0)
// deletes item index - k; an index outside the items at its turn is
// skipped and the count still advances. `count` gives the number of items
// now, `remove` deletes one.
template <typename Count, typename Remove>
void ReadDeletionList(Count&& count, Remove&& remove) {
  int32_t k = 0;
  ReadItemList([&] {
    const int32_t r = ArgRounded() - k++;
    if (r >= 0 && r < count()) remove(r);
  });
}

// An attribute write of one element (a header section, a status-bar
// panel): the element's index, the attribute's sub-selector byte, then the
// value as one expression of either kind.
struct ElementAttribute {
  int32_t index = 0;
  uint8_t sub = 0;
  double number = 0;
  std::string text;
  bool isText = false;
};
ElementAttribute ReadElementAttribute();

// TransferBuffer: the one byte buffer that binary registry values, socket
// receives and clipboard texts go through.
inline constexpr size_t kTransferBufferSize = 32768;
extern std::array<uint8_t, kTransferBufferSize> gTransferBuffer;

}  // namespace tailrun
