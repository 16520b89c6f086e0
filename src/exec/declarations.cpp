// Declarations and assignment: kw_dim, op_let, op_let_element, op_let_param,
// kw_redim, kw_fill_array and kw_sort.
#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>

#include "exec/executor.h"
#include "exec/frames.h"
#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

// Reads a dimension list: { E; b M; if M is 9 a second E; b S } until S is 11.
void ReadDimensions(DimensionList& dims) {
  CodeStream& cs = rt.code;
  for (;;) {
    double e1 = EvalNumber();
    // A 9 marks an explicit lower bound, otherwise the single value is the upper one. The
    // dimensions (10, 1 to 5) come as 10, a byte other than 9, a separator other than kEndMark, 1,
    // 9, 5, kEndMark.
    if (cs.U8() == 9) dims.AddRange(e1, EvalNumber());
    else dims.AddUpper(e1);
    if (cs.U8() == kEndMark) break;
  }
  dims.Finish();
}

namespace {

// Stores the value of one expression into the scalar (type, number).
void StoreScalarValue(uint8_t type, int16_t number) {
  Storage& st = rt.storage;
  if (type >= kByte && type <= kDouble) {
    // Evaluated before the cell is looked up, because the expression may call a body whose
    // declarations move the pools.
    double v = EvalNumber();
    st.StoreNumScalar(type, number, v);
    return;
  }
  double n;
  std::string s;
  uint8_t kind = ExpressionEvaluator(n, s);
  switch (type) {
    case kText: st.TextScalar(number).swap(s); break;
    case kFixedText: Storage::StoreFixed(st.FixedScalar(number), s); break;
    case kVariant:
      if (kind == 1) Storage::StoreVariantText(st.VariantScalar(number), s);
      else Storage::StoreVariantNumber(st.VariantScalar(number), n);
      break;
    default: break;  // no storage for other codes
  }
}

// Stores the value of one expression into the element at pos.
void StoreElementValue(uint8_t type, int64_t pos) {
  Storage& st = rt.storage;
  if (type >= kByte && type <= kDouble) {
    double v = EvalNumber();
    st.StoreNumElement(type, pos, v);
    return;
  }
  double n;
  std::string s;
  uint8_t kind = ExpressionEvaluator(n, s);
  switch (type) {
    case kText: st.TextElement(pos).swap(s); break;
    case kFixedText: Storage::StoreFixed(st.FixedElement(pos), s); break;
    case kVariant:
      if (kind == 1) Storage::StoreVariantText(st.VariantAt(pos), s);
      else Storage::StoreVariantNumber(st.VariantAt(pos), n);
      break;
    default: break;
  }
}

// The result counts bytes for the numeric pools and entries for the text lists; kw_sort relies on
// this difference.
int64_t ReadElementPosition(uint8_t type, int16_t array) {
  double subs[kMaxDims];
  int n = ReadSubscripts(subs);
  return rt.storage.ElementIndex(type, array, subs, n);
}

// Truncates instead of rounding: 10.9 gives a length of 10.
int32_t FixedLengthOperand() { return Trunc32(EvalNumber()); }

// Orders numbers with not-a-number after every other value, so that the
// order stays a strict weak one whatever the pool holds.
template <typename T>
bool Before(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    // Before(1, NaN) is true, while Before(NaN, 1) and Before(NaN, NaN) are false. A descending
    // sort swaps the arguments, so not-a-number values come first there.
    if (b != b) return a == a;
  }
  return a < b;
}

template <typename T>
void SortRange(std::vector<uint8_t>& pool, int64_t first, int64_t count, bool descending) {
  // The pool is raw bytes, so the elements are sorted in a typed copy and written back. first is a
  // byte offset, count a number of elements.
  std::vector<T> values(static_cast<size_t>(count));
  std::memcpy(values.data(), pool.data() + first, values.size() * sizeof(T));
  if (descending) std::sort(values.begin(), values.end(), [](T a, T b) { return Before(b, a); });
  else std::sort(values.begin(), values.end(), [](T a, T b) { return Before(a, b); });
  std::memcpy(pool.data() + first, values.data(), values.size() * sizeof(T));
}

void SortTexts(std::vector<std::string>& list, int64_t first, int64_t last, bool descending) {
  auto b = list.begin() + first, e = list.begin() + last + 1;
  if (descending) std::sort(b, e, std::greater<std::string>());
  else std::sort(b, e);
}

void SortFixed(std::vector<FixedStringRec>& list, int64_t first, int64_t last, bool descending) {
  // Only the texts move; the fixed lengths stay with their entries.
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(last - first + 1));
  for (int64_t i = first; i <= last; ++i) texts.push_back(std::move(list[i].text));
  if (descending) std::sort(texts.begin(), texts.end(), std::greater<std::string>());
  else std::sort(texts.begin(), texts.end());
  for (int64_t i = first; i <= last; ++i) list[i].text = std::move(texts[i - first]);
}

// Testing one end each is enough because kw_sort has already turned away last < first.
void CheckListRange(size_t size, int64_t first, int64_t last) {
  if (first < 0) RaiseListIndex(first);
  if (static_cast<uint64_t>(last) >= size) RaiseListIndex(last);
}

}  // namespace

bool kw_dim() {
  CodeStream& cs = rt.code;
  bool keep = cs.U8() != 0;
  uint8_t kind = cs.U8();
  if (kind == 1) {
    uint8_t type = cs.U8();
    // Types from 30 up have no number read here; DeclareObject takes over right after the type
    // byte.
    if (type >= 30) {
      DeclareObject(type, nullptr);
      return false;
    }
    int16_t number = cs.I16();
    if (type == kFixedText) {
      int32_t length = FixedLengthOperand();
      rt.storage.DeclareScalar(type, number, keep, length);
    } else if (type <= kVariant) {
      // The number has been consumed even for codes between kVariant and 30, which declare
      // nothing.
      rt.storage.DeclareScalar(type, number, keep);
    }
  } else if (kind == 3) {
    DimensionList dims;
    // In the stream the dimensions come before the type, so they are read before it is known what
    // they belong to.
    ReadDimensions(dims);
    uint8_t type = cs.U8();
    if (type >= 30) {
      DeclareObject(type, &dims);
      return false;
    }
    int16_t number = cs.I16();
    if (type == kFixedText) {
      int32_t length = FixedLengthOperand();
      rt.storage.DeclareArray(type, number, dims, length);
    } else if (type <= kVariant) {
      rt.storage.DeclareArray(type, number, dims);
    }
  }
  return false;
}

bool op_let() {
  CodeStream& cs = rt.code;
  uint8_t type;
  int16_t number;
  // Takes the type and number in one step when the bytes can be had together, otherwise through
  // the single reads. memcpy is used because the number may lie at an odd address.
  if (const uint8_t* p = cs.Take(3)) {
    type = p[0];
    std::memcpy(&number, p + 1, 2);
  } else {
    type = cs.U8();
    number = cs.I16();
  }
  StoreScalarValue(type, number);
  return false;
}

bool op_let_element() {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t array = cs.I16();
  if (type > kVariant) RaiseDamaged("array element of type " + std::to_string(type));
  int64_t pos = ReadElementPosition(type, array);
  StoreElementValue(type, pos);
  return false;
}

bool op_let_param() {
  CodeStream& cs = rt.code;
  uint8_t kind = cs.U8();
  uint8_t slot = cs.U8();
  CheckSlot(slot);
  int32_t f = CurrentFrame();
  if (kind == 0) {
    // Into a temporary first: the expression may read the slot itself.
    std::string s = EvalText();
    StringSlotForWrite(f, slot).swap(s);
  } else if (kind <= 7) {
    SetNumericSlot(f, slot, EvalNumber());
  } else if (kind == 9) {
    // Here the slot refers to a variant element: its index is already the storage position and no
    // subscripts follow.
    int32_t pos = RefSlotOf(f, slot).index;
    StoreElementValue(kVariant, pos);
  } else if ((kind >= 13 && kind <= 20) || kind == 22) {
    // Kinds 13 to 20 are the array's type plus 13, so 16 means type 3, a 32-bit integer; 22 stands
    // for variant arrays.
    uint8_t type = kind == 22 ? uint8_t{kVariant} : static_cast<uint8_t>(kind - 13);
    int32_t array = RefSlotOf(f, slot).index;
    // Array numbers are 16-bit; without this test the cast would turn 32768 into -32768.
    if (array < -32768 || array > 32767) RaiseDamaged("array reference " + std::to_string(array) + " outside the table");
    int64_t pos = ReadElementPosition(type, static_cast<int16_t>(array));
    StoreElementValue(type, pos);
  } else if (kind != 21) {
    uint8_t selector = cs.U8();
    PropertyWriter(kind, RefSlotOf(f, slot).index, selector);
  }
  return false;
}

bool kw_redim() {
  CodeStream& cs = rt.code;
  DimensionList dims;
  ReadDimensions(dims);
  bool preserve = cs.U8() != kEndMark;
  uint8_t type = cs.U8();
  int16_t array = cs.I16();
  // Returns only after all operands are read, so the next statement starts at the right byte.
  if (type > kDouble) return false;
  if (preserve) rt.storage.RedimPreserve(type, array, dims);
  else rt.storage.DeclareArray(type, array, dims);
  return false;
}

bool kw_fill_array() {
  CodeStream& cs = rt.code;
  uint8_t type = cs.U8();
  int16_t array = cs.I16();
  if (type >= kFixedText) return false;
  Storage& st = rt.storage;
  // Filling starts at the array's first element and goes on in storage order, whatever its
  // dimensions.
  int64_t pos = st.Descriptor(type, array).base;
  double n;
  std::string s;
  while (cs.U8() != kEndMark) {
    ExpressionEvaluator(n, s);
    if (type == kText) {
      if (pos < 0 || static_cast<uint64_t>(pos) >= st.textArrays.size()) RaiseListIndex(pos);
      st.textArrays[pos++].swap(s);
    } else {
      // Rounded here, ties to even, so 2.5 fills an integer array with 2.
      double v = type <= kLong ? static_cast<double>(Round32(n)) : n;
      st.StoreNumElement(type, pos, v);
      // Numeric positions are byte offsets, so a double moves on by 8, while texts move on by one
      // entry.
      pos += kWidth[type];
    }
  }
  return false;
}

// The position of a sort bound; for types that are not sorted the
// subscripts are read and nothing else.
static int64_t SortBound(uint8_t type, int16_t array) {
  if (type < kVariant) return ReadElementPosition(type, array);
  // The expressions must still be evaluated to bring the position to the next operand.
  double subs[kMaxDims];
  ReadSubscripts(subs);
  return 0;
}

bool kw_sort() {
  CodeStream& cs = rt.code;
  uint8_t type1 = cs.U8();
  int16_t array1 = cs.I16();
  int64_t first = SortBound(type1, array1);
  uint8_t type = cs.U8();
  int16_t array2 = cs.I16();
  int64_t last = SortBound(type, array2);
  bool descending = Round32(EvalNumber()) != 0;
  // Tested after all operands are consumed; a range whose end lies before its start is left as it
  // is.
  if (type >= kVariant || type1 >= kVariant || last < first) return false;
  Storage& st = rt.storage;
  switch (type) {
    case kText:
      CheckListRange(st.textArrays.size(), first, last);
      SortTexts(st.textArrays, first, last, descending);
      return false;
    case kFixedText:
      CheckListRange(st.fixedArrays.size(), first, last);
      SortFixed(st.fixedArrays, first, last, descending);
      return false;
    default:
      break;
  }
  std::vector<uint8_t>& pool = st.numArrays[type];
  const int64_t w = kWidth[type];
  // last is the offset of the last element's first byte, so its full width must fit: a double at
  // 72 needs a pool of 80 bytes.
  if (first < 0 || static_cast<uint64_t>(last) + w > pool.size()) Storage::RaiseOutsidePool(type, first < 0 ? first : last);
  // Both bounds are included: doubles from offset 16 to 40 make (40 - 16) / 8 + 1 = 4 elements.
  int64_t count = (last - first) / w + 1;
  switch (type) {
    case kByte: SortRange<uint8_t>(pool, first, count, descending); break;
    case kInt16: SortRange<int16_t>(pool, first, count, descending); break;
    case kWord: SortRange<uint16_t>(pool, first, count, descending); break;
    // Both codes hold 32-bit signed integers and share one sort.
    case kInt32: case kLong: SortRange<int32_t>(pool, first, count, descending); break;
    case kSingle: SortRange<float>(pool, first, count, descending); break;
    default: SortRange<double>(pool, first, count, descending); break;
  }
  return false;
}

}  // namespace tailrun
