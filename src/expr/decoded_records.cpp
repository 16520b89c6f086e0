#include "expr/decoded_records.h"

#include <deque>

namespace tailrun {

namespace {

std::deque<FieldPlace> gPlaces;

// An entry that joins the run from beyond its ends has every entry between
// checked first; a wider gap stays outside.
constexpr int64_t kMaxGap = 64;

// Whether entry e of the list has field `field` at offset `off` (false for
// an entry the byte reading would refuse).
bool GivesOffset(int64_t e, int16_t field, int64_t off) {
  const std::vector<RecordVar>& list = rt.records.list;
  if (e < 0 || static_cast<uint64_t>(e) >= list.size()) return false;
  const std::vector<int32_t>& sizes = list[static_cast<size_t>(e)].fieldSizes.items;
  if (field < 0 || static_cast<size_t>(field) >= sizes.size()) return false;
  int64_t sum = 0;
  for (int i = 0; i < field; ++i) sum += sizes[static_cast<size_t>(i)];
  return sum == off;
}

}  // namespace

FieldPlace* NewFieldPlace() { return &gPlaces.emplace_back(); }

void ResetFieldPlaces() { gPlaces.clear(); }

int64_t FindFieldOffset(FieldPlace& c, int64_t entry, const RecordVar& r, int16_t field) {
  const int64_t off = Records::FieldOffset(r, field);
  const uint64_t epoch = rt.records.layoutEpoch;
  if (c.epoch != epoch) {
    c.epoch = epoch;
    c.lo = static_cast<int32_t>(entry);
    c.hi = static_cast<int32_t>(entry + 1);
    c.offset = off;
    return off;
  }
  if (off != c.offset) return off;
  if (entry >= c.hi && entry - c.hi < kMaxGap) {
    int64_t e = c.hi;
    while (e < entry && GivesOffset(e, field, off)) ++e;
    if (e == entry) c.hi = static_cast<int32_t>(entry + 1);
  } else if (entry < c.lo && c.lo - entry <= kMaxGap) {
    int64_t e = c.lo - 1;
    while (e > entry && GivesOffset(e, field, off)) --e;
    if (e == entry) c.lo = static_cast<int32_t>(entry);
  }
  return off;
}

}  // namespace tailrun
