#include "expr/record_reads.h"

#include <cstdint>

#include "runtime/fuzzing.h"
#include "runtime/records.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

constexpr uint8_t kFieldForm = 1;     // TokRecordField: the byte after the record number
constexpr uint8_t kRecordForm = 37;   // TokRecordSize: a scalar record

RecordElement ReadElement() {
  int16_t number = rt.code.I16();
  double subs[kMaxDims];
  int n = ReadSubscripts(subs);
  return rt.records.ElementRounded(number, subs, n);
}

// Reads the field type and number and pushes the field of the record at
// `at`. Array fields of a record-array element are offset by the element's
// share of the field's array.
void PushField(Eval& e, RecordElement at, bool scalar) {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t field = cs.I16();
  if (type >= kByte && type <= kDouble) {
    const RecordVar& r = rt.records.At(at.entry);
    int64_t offset = Records::FieldOffset(r, field);
    Records::CheckSpan(r, offset, kWidth[type]);
    e.PushNum(Storage::LoadNumber(r.bytes.items.data() + offset, type));
  } else if (type == kFixedText) {
    const RecordVar& r = rt.records.At(at.entry);
    int64_t offset = Records::FieldOffset(r, field);
    int64_t size = r.fieldSizes.items[static_cast<size_t>(field)];
    Records::CheckSpan(r, offset, size);
    const char* p = size > 0 ? reinterpret_cast<const char*>(r.bytes.items.data() + offset) : "";
    e.PushStr(p, static_cast<size_t>(size));
  } else if (type >= 14 && type <= 21) {
    uint8_t elementType = static_cast<uint8_t>(type - 13);
    int64_t pos = ArrayFieldPosition(at, scalar, field, elementType);
    Storage& st = rt.storage;
    if (elementType == kFixedText) {
      const FixedStringRec& f = st.FixedElement(pos);
      Storage::ReadFixed(f, e.PushStrSlot());
    } else {
      e.PushNum(st.LoadNumElement(elementType, pos));
    }
  }
  // Field types 0, 9..13 and above 21 push nothing.
}

double AddressOf(const RecordVar& r) {
#ifdef TAILRUN_FUZZING
  fuzzing::gReadAnAddress = true;
#endif
  return static_cast<double>(reinterpret_cast<uintptr_t>(r.bytes.items.data()));
}

}  // namespace

int64_t ArrayFieldPosition(const RecordElement& at, bool scalar, int16_t field, uint8_t elementType) {
  const RecordVar& r = rt.records.At(at.entry);
  int16_t array = Records::FieldArray(r, field);
  int64_t share = scalar ? 0 : Records::FieldShare(r, field);
  double subs[kMaxDims];
  int n = ReadSubscripts(subs);
  int64_t pos;
  if (__builtin_add_overflow(rt.storage.ElementIndex(elementType, array, subs, n), at.offset * share, &pos))
    RaiseDamaged("record array element outside its array field");
  return pos;
}

void TokRecordFieldRead(Eval& e) {
  CodeStream& cs = rt.code;
  int16_t number = cs.I16();
  // Other forms carry no further operands and push nothing.
  if (cs.U8() != kFieldForm) return;
  PushField(e, RecordElement{number, 0}, true);
}

void TokRecordArrayFieldRead(Eval& e) { PushField(e, ReadElement(), false); }

void TokRecordSizeRead(Eval& e) {
  CodeStream& cs = rt.code;
  uint8_t form = cs.U8();
  int64_t entry = form == kRecordForm ? cs.I16() : ReadElement().entry;
  e.PushNum(rt.records.At(entry).byteSize);
}

void TokRecordAddressRead(Eval& e) { e.PushNum(AddressOf(rt.records.At(rt.code.I16()))); }

void TokRecordArrayAddressRead(Eval& e) { e.PushNum(AddressOf(rt.records.At(ReadElement().entry))); }

}  // namespace tailrun
