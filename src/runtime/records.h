// User-defined records (RecordVar, TStructs): the record list, the
// record-array descriptor table, field offsets and whole-record copies.
// A record's fields are packed byte by byte in declaration order; the side
// streams hold the field sizes, the array numbers of array fields and, in
// elements of record arrays, the pool storage each element's array fields own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/numeric.h"
#include "runtime/storage.h"

namespace tailrun {

inline constexpr int kRecordArrayTableSize = 51;  // record-array numbers 0..50

// A growable stream of values with a position: a write at the position
// overwrites what is there and extends the stream at its end. Rewinding keeps
// the values; a shorter redeclaration leaves the old tail in place.
template <typename T>
struct ValueStream {
  std::vector<T> items;
  size_t pos = 0;

  void Rewind() { pos = 0; }
  void Write(T v) {
    if (pos < items.size()) items[pos] = v;
    else items.push_back(v);
    ++pos;
  }
  size_t size() const { return items.size(); }
};

struct RecordVar {  // TStructs
  ValueStream<uint8_t> bytes;
  int32_t byteSize = 0;
  ValueStream<int32_t> fieldSizes;
  ValueStream<int16_t> arrayNumbers;
  ValueStream<int32_t> arrayShares;  // only written in elements of record arrays

  void WriteFill(uint8_t value, size_t n);
  void WriteBytes(const void* p, size_t n);
};

// Where an element of a record array sits: its list entry and its distance
// from element 0 (the multiple of the array fields' shares it owns).
struct RecordElement {
  int64_t entry = 0;
  int64_t offset = 0;
};

struct Records {
  std::vector<RecordVar> list;
  std::unique_ptr<ArrayDescriptor> arrays[kRecordArrayTableSize];
  // Counts the changes of the records' layouts (a field list read, the list
  // emptied): an offset found in a layout holds while the count stands.
  uint64_t layoutEpoch = 0;

  void Reset();

  // The record at list entry `entry`; an entry outside the list is a damaged image.
  RecordVar& At(int64_t entry) {
    if (entry < 0 || static_cast<uint64_t>(entry) >= list.size()) RaiseOutsideList(entry);
    return list[static_cast<size_t>(entry)];
  }
  // Appends empty records until entry `number` exists (scalar declarations).
  RecordVar& Grow(int16_t number);
  // Creates the descriptor of record array `number` and fills the list to 51
  // entries; returns the descriptor, whose base is the next list entry.
  ArrayDescriptor& NewArray(int16_t number, const DimensionList& dims);
  const ArrayDescriptor& Array(int16_t number) const {
    const ArrayDescriptor* d = number >= 0 && number < kRecordArrayTableSize ? arrays[number].get() : nullptr;
    if (!d) [[unlikely]] RaiseNoArray(number);
    return *d;
  }

  // Element positions for the subscripts: the sum in double precision,
  // truncated at the end (statements), rounded at the end (expression reads),
  // or with every term rounded (copy sources of element copies).
  RecordElement ElementTruncated(int16_t number, const double* subs, int n) const {
    const ArrayDescriptor& d = Array(number);
    int64_t e = Trunc32(Units(d, subs, n));
    return {d.base + e, e};
  }
  RecordElement ElementRounded(int16_t number, const double* subs, int n) const {
    const ArrayDescriptor& d = Array(number);
    int64_t entry = Round32(d.base + Units(d, subs, n));
    return {entry, entry - d.base};
  }
  RecordElement ElementTermsRounded(int16_t number, const double* subs, int n) const;

  // The byte offset of field `field`: the sum of the sizes of the fields
  // before it. A field number outside the field sizes is a damaged image.
  static int64_t FieldOffset(const RecordVar& r, int16_t field);
  // Checks that `width` bytes at `offset` lie inside the record's bytes.
  static void CheckSpan(const RecordVar& r, int64_t offset, int64_t width);
  // The array number of an array field.
  static int16_t FieldArray(const RecordVar& r, int16_t field);
  // The pool storage one element's array field owns (bytes, or entries for
  // fixed-length texts).
  static int32_t FieldShare(const RecordVar& r, int16_t field);

  // Copies as many bytes (and array numbers, and array shares when `shares`
  // is set) as the target holds from the source; a shorter source raises the
  // stream read error.
  static void Copy(RecordVar& target, const RecordVar& source, bool shares);

  [[noreturn]] static void RaiseOutsideList(int64_t entry);
  // A record-array number outside the table or not declared.
  [[noreturn]] static void RaiseNoArray(int16_t number);

  // The element's distance from element 0 as a double: the leading
  // subscripts times the multipliers of the dimensions after them, plus the
  // last one.
  static double Units(const ArrayDescriptor& d, const double* subs, int n) {
    double units = 0;
    for (int i = 0; i < n - 1; ++i) units += (d.lowerAdjust[i] + subs[i]) * d.multiplier[i + 1];
    return units + d.lowerAdjust[n - 1] + subs[n - 1];
  }
};

}  // namespace tailrun
