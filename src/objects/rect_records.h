// Rectangle records (type 68): the RectTable of 51 records of four signed
// 32-bit integers (Left, Top, Right, Bottom), zero at start. Record 50 is
// where event dispatchers put an event's rectangle.
#pragma once
#include <cstdint>

namespace tailrun {

struct RectRecord {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
static_assert(sizeof(RectRecord) == 16, "a rectangle record is 16 bytes");

// The record with that index; an index outside 0..50 stops the program. Its
// address is what a library call hands over for a rectangle argument.
RectRecord& RectRecordAt(int32_t index);

}  // namespace tailrun
