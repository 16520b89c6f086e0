/*
 * Writes record bytes, grows the record list and turns record, array and field numbers from the
 * image into checked positions. One list holds scalar records and array elements alike: Grow makes
 * entries by number, while NewArray sets an array's base at the current end of the list, and
 * element offsets are added to that base.
 */
#include "runtime/records.h"

#include <cstring>

#include "runtime/numeric.h"

namespace tailrun {

// The limit is checked before the resize, so an oversized fill leaves the stream as it was. With 8
// bytes held and the position at 6, filling 4 overwrites two bytes, adds two and ends at 10.
void RecordVar::WriteFill(uint8_t value, size_t n) {
  std::vector<uint8_t>& b = bytes.items;
  if (bytes.pos + n > kMaxPoolBytes) RaiseOutOfMemory("record would exceed its limit");
  if (bytes.pos + n > b.size()) b.resize(bytes.pos + n);
  if (n > 0) std::memset(b.data() + bytes.pos, value, n);
  bytes.pos += n;
}

void RecordVar::WriteBytes(const void* p, size_t n) {
  std::vector<uint8_t>& b = bytes.items;
  if (bytes.pos + n > b.size()) b.resize(bytes.pos + n);
  std::memcpy(b.data() + bytes.pos, p, n);
  bytes.pos += n;
}

void Records::Reset() {
  list.clear();
  // Advances instead of restarting, so an offset found under the earlier count no longer matches.
  ++layoutEpoch;
  for (auto& a : arrays) a.reset();
}

void Records::RaiseOutsideList(int64_t entry) {
  RaiseDamaged("record " + std::to_string(entry) + " lies outside the record list");
}

// Growing may move the records, so references taken earlier from the list must not be used
// afterwards.
RecordVar& Records::Grow(int16_t number) {
  if (number < 0) RaiseDamaged("record number " + std::to_string(number) + " is negative");
  if (list.size() <= static_cast<size_t>(number)) list.resize(static_cast<size_t>(number) + 1);
  return list[static_cast<size_t>(number)];
}

ArrayDescriptor& Records::NewArray(int16_t number, const DimensionList& dims) {
  if (number < 0 || number >= kRecordArrayTableSize)
    RaiseDamaged("record array number " + std::to_string(number) + " outside the table");
  arrays[number] = std::make_unique<ArrayDescriptor>();
  ArrayDescriptor& d = *arrays[number];
  // Filling up to 51 entries first keeps every array's base at 51 or above.
  if (list.size() < kRecordArrayTableSize) list.resize(kRecordArrayTableSize);
  if (list.size() >= kMaxListEntries) RaiseOutOfMemory("record list would exceed its limit");
  d.base = static_cast<int32_t>(list.size());
  std::memcpy(d.lowerAdjust, dims.lowerAdjust, sizeof d.lowerAdjust);
  std::memcpy(d.multiplier, dims.multiplier, sizeof d.multiplier);
  d.declared = true;
  return d;
}

void Records::RaiseNoArray(int16_t number) {
  if (number < 0 || number >= kRecordArrayTableSize)
    RaiseDamaged("record array number " + std::to_string(number) + " outside the table");
  RaiseDamaged("record array " + std::to_string(number) + " is not declared");
}

// Needs n of at least 1. Rounding each term can differ from rounding the sum: with zero
// adjustments, a multiplier of 10 and subscripts 0.25 and 0.5, the terms 2.5 and 0.5 round to 2
// and 0, giving 2, where ElementRounded gives 3.
RecordElement Records::ElementTermsRounded(int16_t number, const double* subs, int n) const {
  const ArrayDescriptor& d = Array(number);
  int64_t e = 0;
  for (int i = 0; i < n - 1; ++i) e += Round32((d.lowerAdjust[i] + subs[i]) * d.multiplier[i + 1]);
  e += Round32(d.lowerAdjust[n - 1] + subs[n - 1]);
  return {d.base + e, e};
}

// For sizes 4, 8 and 2, field 2 starts at byte 12.
int64_t Records::FieldOffset(const RecordVar& r, int16_t field) {
  const std::vector<int32_t>& sizes = r.fieldSizes.items;
  if (field < 0 || static_cast<size_t>(field) >= sizes.size())
    RaiseDamaged("field " + std::to_string(field) + " outside the record's " + std::to_string(sizes.size()) +
                 " fields");
  int64_t offset = 0;
  for (int i = 0; i < field; ++i) offset += sizes[static_cast<size_t>(i)];
  return offset;
}

void Records::CheckSpan(const RecordVar& r, int64_t offset, int64_t width) {
  if (offset < 0 || offset + width > static_cast<int64_t>(r.bytes.size()))
    RaiseDamaged("field at byte " + std::to_string(offset) + " lies outside the record's " +
                 std::to_string(r.bytes.size()) + " bytes");
}

int16_t Records::FieldArray(const RecordVar& r, int16_t field) {
  if (field < 0 || static_cast<size_t>(field) >= r.arrayNumbers.size())
    RaiseDamaged("field " + std::to_string(field) + " has no array number");
  return r.arrayNumbers.items[static_cast<size_t>(field)];
}

int32_t Records::FieldShare(const RecordVar& r, int16_t field) {
  if (field < 0 || static_cast<size_t>(field) >= r.arrayShares.size())
    RaiseDamaged("field " + std::to_string(field) + " has no array share");
  return r.arrayShares.items[static_cast<size_t>(field)];
}

namespace {

// The target's size sets the length, so a longer source is cut off. Copying a stream onto itself
// moves no data but still leaves the position at the end.
template <typename T>
void CopyStream(ValueStream<T>& target, const ValueStream<T>& source) {
  size_t n = target.size();
  if (source.size() < n) RaiseError(ErrorKind::StreamRead, "Stream read error");
  if (&target != &source && n > 0) std::memmove(target.items.data(), source.items.data(), n * sizeof(T));
  target.pos = n;
}

}  // namespace

// The target keeps its own byteSize and fieldSizes, which are not copied.
void Records::Copy(RecordVar& target, const RecordVar& source, bool shares) {
  CopyStream(target.bytes, source.bytes);
  CopyStream(target.arrayNumbers, source.arrayNumbers);
  if (shares) CopyStream(target.arrayShares, source.arrayShares);
}

}  // namespace tailrun
