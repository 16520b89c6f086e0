// The fields of records as the decoded nodes and statements reach them. A
// field's byte offset is the sum of the sizes of the fields before it in the
// record's layout; layouts change only where Records::layoutEpoch moves, so
// a node keeps the offset it found, with the run of list entries known to
// give it, while the count stands. An entry outside that run finds its
// offset the way the byte reading does (with its errors) and joins the run
// when it gives the same offset.
#pragma once
#include <cstdint>
#include <cstring>

#include "runtime/records.h"
#include "runtime/state.h"

namespace tailrun {

struct FieldPlace {
  uint64_t epoch = UINT64_MAX;
  int32_t lo = 0;  // entries lo .. hi - 1 give `offset` (entries of the list, below 2^31)
  int32_t hi = 0;
  int64_t offset = 0;
};

// A new place, kept until the decoded forms are dropped.
FieldPlace* NewFieldPlace();
void ResetFieldPlaces();

// The record at list entry `entry`, checked as Records::At checks it.
[[gnu::always_inline]] inline RecordVar& EntryRecord(int64_t entry) {
  std::vector<RecordVar>& list = rt.records.list;
  if (static_cast<uint64_t>(entry) >= list.size()) [[unlikely]] Records::RaiseOutsideList(entry);
  return list[static_cast<size_t>(entry)];
}

// The offset of `field` in the record at list entry `entry` (r), for a place
// whose run does not hold the entry.
int64_t FindFieldOffset(FieldPlace& c, int64_t entry, const RecordVar& r, int16_t field);

// (r: the record at an entry of the list, which EntryRecord has checked.)
[[gnu::always_inline]] inline int64_t FieldOffsetAt(FieldPlace& c, int64_t entry, const RecordVar& r, int16_t field) {
  const int32_t e = static_cast<int32_t>(entry);
  if (c.epoch == rt.records.layoutEpoch && e >= c.lo && e < c.hi) [[likely]] return c.offset;
  return FindFieldOffset(c, entry, r, field);
}

// The bytes of a numeric field of width w at offset off in r, checked as
// Records::CheckSpan checks them. A record holds fewer than 2^31 bytes, so
// that on a 32-bit machine the check needs no 64-bit sum.
[[gnu::always_inline]] inline uint8_t* FieldBytes(RecordVar& r, int64_t off, int64_t w) {
#if UINTPTR_MAX == 0xFFFFFFFFu
  const bool inside = static_cast<uint64_t>(off) <= 0x7FFFFFFFu &&
                      static_cast<uint32_t>(off) + static_cast<uint32_t>(w) <= r.bytes.items.size();
#else
  const bool inside = off >= 0 && off + w <= static_cast<int64_t>(r.bytes.items.size());
#endif
  if (!inside) [[unlikely]] Records::CheckSpan(r, off, w);
  return r.bytes.items.data() + off;
}

// The list entry of the element of one-dimensional record array `number` at
// the integer subscript s, as Records::ElementRounded (rounded: reads) or
// Records::ElementTruncated (stores) finds it from the subscript's value:
// the double sum of integers is exact, so the integer sum is the same
// entry. A sum that leaves the 32-bit range takes the double computation,
// which raises what the byte reading raises (or, truncated, gives the far
// entry that Records::At refuses).
[[gnu::always_inline]] inline int64_t RecordEntryAt(int16_t number, int32_t s, bool rounded) {
  const Records& rs = rt.records;
  const ArrayDescriptor& d = rs.Array(number);
  int32_t units, entry;
  if (!__builtin_add_overflow(d.lowerAdjust[0], s, &units) && !__builtin_add_overflow(d.base, units, &entry))
      [[likely]]
    return entry;
  const double sub = s;
  return rounded ? rs.ElementRounded(number, &sub, 1).entry : rs.ElementTruncated(number, &sub, 1).entry;
}

}  // namespace tailrun
