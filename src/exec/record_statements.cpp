// User-defined records: declarations of records and record arrays, field
// assignment (op_record 63, op_record_element) and whole-record copies.
#include <cstring>

#include "exec/executor.h"
#include "expr/evaluator.h"
#include "expr/record_reads.h"
#include "runtime/numeric.h"
#include "runtime/records.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

constexpr uint8_t kDeclaration = 0;
constexpr uint8_t kFieldAssignment = 63;
constexpr uint8_t kScalarKind = 1;       // declaration of a scalar record
constexpr uint8_t kRecordSource = 37;    // copy source: a scalar record
constexpr uint8_t kEndOfFields = 11;
constexpr uint8_t kFirstArrayField = 14;  // array fields 14..21: element type t - 13
constexpr uint8_t kLastArrayField = 21;

bool IsArrayField(uint8_t type) { return type >= kFirstArrayField && type <= kLastArrayField; }

// One array field of a declaration: the field's array is declared in its
// pool with storage for `copies` arrays (one for a scalar record, N for a
// record array). Returns the 4 record bytes (the address of the first
// element, or its list index for fixed-length texts) and the storage one
// array takes.
uint32_t DeclareArrayField(uint8_t elementType, int16_t array, const DimensionList& dims, int32_t copies,
                           int32_t fixedLength, int32_t* share) {
  if (!IsArrayField(elementType))
    RaiseDamaged("array field of element type " + std::to_string(elementType));
  uint8_t type = static_cast<uint8_t>(elementType - 13);
  int64_t one = Round32(dims.total);
  if (one < 0) one = 0;
  int64_t storage = type == kFixedText ? one : one * kWidth[type];
  if (storage > INT32_MAX) RaiseOutOfMemory("array field would exceed its limit");
  *share = static_cast<int32_t>(storage);
  DimensionList pool = dims;
  pool.total = static_cast<double>(one) * copies;
  Storage& st = rt.storage;
  st.DeclareArray(type, array, pool, fixedLength);
  int32_t base = st.Descriptor(type, array).base;
  if (type == kFixedText) return static_cast<uint32_t>(base);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(st.numArrays[type].data() + base));
}

// Reads a field list into the record at list entry `entry`. In an element of
// a record array (copies >= 0) fixed-length text lengths are rounded, array
// fields get storage for `copies` arrays and the array shares are written.
// Expressions run between the fields, so the record is looked up again for
// every write.
void ReadFieldList(int64_t entry, int32_t copies) {
  CodeStream& cs = rt.code;
  const bool inArray = copies >= 0;
  {
    RecordVar& r = rt.records.At(entry);
    ++rt.records.layoutEpoch;
    r.bytes.Rewind();
    r.fieldSizes.Rewind();
    r.arrayNumbers.Rewind();
    if (inArray) r.arrayShares.Rewind();
  }
  // Fixed-length text array fields carry no length of their own: they take
  // the length of the last fixed-length text field before them (0 if none).
  int32_t lastFixedLength = 0;
  int64_t byteSize = 0;
  for (;;) {
    uint8_t type = cs.U8();
    if (type == kEndOfFields) break;
    int32_t size;
    int32_t share = 0;
    int16_t array = -1;
    if (type >= kByte && type <= kDouble) {
      size = kWidth[type];
      rt.records.At(entry).WriteFill(0, static_cast<size_t>(size));
    } else if (type == kFixedText) {
      double length = EvalNumber();
      size = inArray ? Round32(length) : Trunc32(length);
      if (size < 0) RaiseDamaged("fixed-length text field of length " + std::to_string(size));
      lastFixedLength = size;
      rt.records.At(entry).WriteFill(' ', static_cast<size_t>(size));
    } else {
      DimensionList dims;
      ReadDimensions(dims);
      uint8_t elementType = cs.U8();
      array = cs.I16();
      uint32_t where = DeclareArrayField(elementType, array, dims, inArray ? copies : 1, lastFixedLength, &share);
      size = 4;
      rt.records.At(entry).WriteBytes(&where, 4);
    }
    RecordVar& r = rt.records.At(entry);
    r.fieldSizes.Write(size);
    ++rt.records.layoutEpoch;
    r.arrayNumbers.Write(array);
    if (inArray) r.arrayShares.Write(share);
    byteSize += size;
  }
  rt.records.At(entry).byteSize = static_cast<int32_t>(byteSize);
}

void DeclareRecordArray() {
  CodeStream& cs = rt.code;
  DimensionList dims;
  ReadDimensions(dims);
  int32_t n = Round32(dims.total);
  if (n < 0) n = 0;
  int16_t number = cs.I16();
  Records& rs = rt.records;
  int64_t entry = rs.NewArray(number, dims).base;
  rs.list.emplace_back();
  ReadFieldList(entry, n);
  if (n == 0) return;
  // Elements 1..N are copies of element 0 with all four side streams.
  const RecordVar& first = rs.At(entry);
  // Each side stream is a heap block of its own: count a block header too.
  size_t perElement = sizeof(RecordVar) + 4 * 16 + first.bytes.size() + 4 * first.fieldSizes.size() +
                      2 * first.arrayNumbers.size() + 4 * first.arrayShares.size();
  if (rs.list.size() + static_cast<size_t>(n) > kMaxListEntries ||
      perElement * (static_cast<size_t>(n) + 1) > kMaxPoolBytes)
    RaiseOutOfMemory("record array would exceed its limit");
  RecordVar proto = first;
  rs.list.resize(rs.list.size() + static_cast<size_t>(n), proto);
}

void DeclareRecord() {
  CodeStream& cs = rt.code;
  cs.U8();  // keep: records are always reset
  if (cs.U8() != kScalarKind) {
    DeclareRecordArray();
    return;
  }
  int16_t number = cs.I16();
  rt.records.Grow(number);
  ReadFieldList(number, -1);
}

void StoreFixedPadded(FixedStringRec& f, const std::string& s) {
  size_t n = f.length > 0 ? static_cast<size_t>(f.length) : 0;
  f.text.assign(s, 0, n);
  f.text.resize(n, ' ');
}

// The field type, field number and value of a field assignment to the
// record at `at`. A scalar record rounds its signed 16-bit fields and ignores
// errors of stores into fixed-length text array elements.
void AssignField(RecordElement at, bool scalar) {
  CodeStream& cs = rt.code;
  Records& rs = rt.records;
  uint8_t type = cs.U8();
  int16_t field = cs.I16();
  if (type >= kByte && type <= kDouble) {
    int64_t offset = Records::FieldOffset(rs.At(at.entry), field);
    Records::CheckSpan(rs.At(at.entry), offset, kWidth[type]);
    double v = EvalNumber();
    RecordVar& r = rs.At(at.entry);
    Records::CheckSpan(r, offset, kWidth[type]);
    uint8_t* p = r.bytes.items.data() + offset;
    if (type == kInt16 && scalar) {
      uint16_t w = static_cast<uint16_t>(Round32(v));
      std::memcpy(p, &w, 2);
    } else {
      Storage::StoreNumber(p, type, v);
    }
  } else if (type == kFixedText) {
    const RecordVar& before = rs.At(at.entry);
    int64_t offset = Records::FieldOffset(before, field);
    int64_t size = before.fieldSizes.items[static_cast<size_t>(field)];
    Records::CheckSpan(before, offset, size);
    std::string s = EvalText();
    RecordVar& r = rs.At(at.entry);
    Records::CheckSpan(r, offset, size);
    size_t n = s.size() < static_cast<size_t>(size) ? s.size() : static_cast<size_t>(size);
    if (size > 0) {
      uint8_t* p = r.bytes.items.data() + offset;
      std::memcpy(p, s.data(), n);
      std::memset(p + n, ' ', static_cast<size_t>(size) - n);
    }
  } else if (IsArrayField(type)) {
    uint8_t elementType = static_cast<uint8_t>(type - 13);
    int64_t pos = ArrayFieldPosition(at, scalar, field, elementType);
    Storage& st = rt.storage;
    if (elementType == kFixedText) {
      std::string s = EvalText();
      if (!scalar) {
        StoreFixedPadded(st.FixedElement(pos), s);
      } else {
        try {
          StoreFixedPadded(st.FixedElement(pos), s);
        } catch (const RuntimeError&) {
          // a scalar record's fixed-length text array ignores failed stores
        }
      }
    } else {
      double v = EvalNumber();
      st.StoreNumElement(elementType, pos, v);
    }
  }
  // Field types 0, 9..13 and above 21 end the statement after the field number.
}

}  // namespace

bool op_record() {
  CodeStream& cs = rt.code;
  uint8_t form = cs.U8();
  if (form == kDeclaration) {
    DeclareRecord();
  } else if (form == kFieldAssignment) {
    int16_t number = cs.I16();
    AssignField(RecordElement{number, 0}, true);
  }
  return false;
}

bool op_record_element() {
  CodeStream& cs = rt.code;
  if (cs.U8() != kFieldAssignment) return false;
  int16_t number = cs.I16();
  double subs[kMaxDims];
  int n = ReadSubscripts(subs);
  AssignField(rt.records.ElementTruncated(number, subs, n), false);
  return false;
}

bool op_record_copy() {
  CodeStream& cs = rt.code;
  cs.U8();  // not used
  int16_t target = cs.I16();
  uint8_t kind = cs.U8();
  int16_t source = cs.I16();
  int64_t from = source;
  if (kind != kRecordSource) {
    double subs[kMaxDims];
    int n = ReadSubscripts(subs);
    from = rt.records.ElementTruncated(source, subs, n).entry;
  }
  Records& rs = rt.records;
  Records::Copy(rs.At(target), rs.At(from), false);
  return false;
}

bool op_record_element_copy() {
  CodeStream& cs = rt.code;
  cs.U8();  // not used
  int16_t target = cs.I16();
  double subs[kMaxDims];
  int n = ReadSubscripts(subs);
  int64_t to = rt.records.ElementTruncated(target, subs, n).entry;
  uint8_t kind = cs.U8();
  int16_t source = cs.I16();
  int64_t from = source;
  bool element = kind != kRecordSource;
  if (element) {
    n = ReadSubscripts(subs);
    from = rt.records.ElementTermsRounded(source, subs, n).entry;
  }
  Records& rs = rt.records;
  Records::Copy(rs.At(to), rs.At(from), element);
  return false;
}

}  // namespace tailrun
