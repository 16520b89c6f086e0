// Typed variable storage: one scalar pool and one array pool per VarType
// code, the array descriptor tables, declaration, element positions and the
// conversions applied when a number is stored.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/numeric.h"

namespace tailrun {

enum VarTypeCode : uint8_t {
  kText = 0, kByte = 1, kInt16 = 2, kInt32 = 3, kWord = 4, kLong = 5,
  kSingle = 6, kDouble = 7, kFixedText = 8, kVariant = 9,
};

// Byte width of the numeric codes 1..7 (index by code; 0 for the others).
inline constexpr uint8_t kWidth[10] = {0, 1, 2, 4, 2, 4, 4, 8, 0, 0};

inline constexpr int kMaxDims = 5;
inline constexpr int kArrayTableSize = 101;    // array numbers 0..100, codes 0..8
inline constexpr int kVariantArrayTableSize = 51;
#ifdef TAILRUN_FUZZING
// Fuzzing runs stay far below libFuzzer's memory limit.
inline constexpr size_t kMaxPoolBytes = size_t(1) << 24;
inline constexpr size_t kMaxListEntries = size_t(1) << 18;
inline constexpr size_t kMaxTextBytes = size_t(1) << 20;
#else
inline constexpr size_t kMaxPoolBytes = size_t(1) << 30;    // a numeric pool buffer, all fixed-length texts of an array
inline constexpr size_t kMaxListEntries = size_t(1) << 25;  // a string, fixed or variant list
inline constexpr size_t kMaxTextBytes = size_t(1) << 30;    // one text
#endif

// Raises the out-of-memory error for a text that would grow beyond
// kMaxTextBytes.
[[noreturn]] void RaiseTextTooLong(const char* what);

struct FixedStringRec {  // TFixString
  std::string text;
  int32_t length = 1;
};

enum VariantTag : uint8_t { kVarInt = 0, kVarExtended = 3, kVarText = 6 };

struct VariantCell {
  uint8_t tag = kVarInt;
  int32_t i = 0;
  long double x = 0;
  std::string s;
};

struct ArrayDescriptor {
  int32_t base = 0;
  int32_t lowerAdjust[kMaxDims] = {0, 0, 0, 0, 0};
  int32_t multiplier[kMaxDims] = {1, 1, 1, 1, 1};
  bool declared = false;
};

// A dimension list as read from the stream.
struct DimensionList {
  int32_t lowerAdjust[kMaxDims] = {0, 0, 0, 0, 0};
  int32_t multiplier[kMaxDims] = {1, 1, 1, 1, 1};
  int count = 0;
  double total = 1.0;

  // Adds one dimension: upper only (lower bound 0), or lower TO upper.
  void AddUpper(double upper);
  void AddRange(double lower, double upper);
  // Replaces each multiplier but the last by the product of the extents from
  // that dimension to the last.
  void Finish();
};

struct Storage {
  // Scalars.
  std::vector<std::string> textScalars;
  std::vector<uint8_t> numScalars[8];  // codes 1..7
  std::vector<FixedStringRec> fixedScalars;
  std::vector<VariantCell> variants;  // variant scalars and variant arrays
  // Arrays.
  std::vector<std::string> textArrays;
  std::vector<uint8_t> numArrays[8];
  std::vector<FixedStringRec> fixedArrays;
  ArrayDescriptor descriptors[9][kArrayTableSize];
  std::unique_ptr<ArrayDescriptor> variantDescriptors[kVariantArrayTableSize];

  void Reset();

  // --- declarations ---
  void DeclareScalar(uint8_t type, int16_t number, bool keep, int32_t fixedLength = 0);
  void DeclareArray(uint8_t type, int16_t number, const DimensionList& dims, int32_t fixedLength = 0);
  void RedimPreserve(uint8_t type, int16_t number, const DimensionList& dims);

  // --- descriptors ---
  ArrayDescriptor& Descriptor(uint8_t type, int16_t number);

  // Element position for the given subscripts: list index (codes 0, 8, 9) or
  // byte offset (codes 1..7). Subscripts are truncated toward zero.
  int64_t ElementIndex(uint8_t type, int16_t number, const double* subs, int n);
  // The same sum without truncation, rounded at the end (variant arrays).
  int64_t ElementIndexRounded(int16_t number, const double* subs, int n);

  // --- scalar access ---
  double LoadNumScalar(uint8_t type, int16_t number) {
    const std::vector<uint8_t>& pool = numScalars[type];
    size_t off = static_cast<size_t>(static_cast<uint16_t>(number)) * kWidth[type];
    if (number < 0 || off + kWidth[type] > pool.size()) RaiseUndeclared(type, number);
    return LoadNumber(pool.data() + off, type);
  }
  void StoreNumScalar(uint8_t type, int16_t number, double v) {
    std::vector<uint8_t>& pool = numScalars[type];
    size_t off = static_cast<size_t>(static_cast<uint16_t>(number)) * kWidth[type];
    if (number < 0 || off + kWidth[type] > pool.size()) RaiseUndeclared(type, number);
    StoreNumber(pool.data() + off, type, v);
  }
  std::string& TextScalar(int16_t number) {
    if (number < 0 || static_cast<size_t>(number) >= textScalars.size()) RaiseUndeclared(kText, number);
    return textScalars[number];
  }
  FixedStringRec& FixedScalar(int16_t number) {
    if (number < 0 || static_cast<size_t>(number) >= fixedScalars.size()) RaiseUndeclared(kFixedText, number);
    return fixedScalars[number];
  }
  VariantCell& VariantScalar(int16_t number) {
    if (number < 0 || static_cast<size_t>(number) >= variants.size()) RaiseUndeclared(kVariant, number);
    return variants[number];
  }

  // --- element access (position from ElementIndex) ---
  double LoadNumElement(uint8_t type, int64_t off) {
    const std::vector<uint8_t>& pool = numArrays[type];
    if (off < 0 || static_cast<uint64_t>(off) + kWidth[type] > pool.size()) RaiseOutsidePool(type, off);
    return LoadNumber(pool.data() + off, type);
  }
  void StoreNumElement(uint8_t type, int64_t off, double v) {
    std::vector<uint8_t>& pool = numArrays[type];
    if (off < 0 || static_cast<uint64_t>(off) + kWidth[type] > pool.size()) RaiseOutsidePool(type, off);
    StoreNumber(pool.data() + off, type, v);
  }
  // A text-array element; the list grows until the position exists.
  std::string& TextElement(int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= textArrays.size()) GrowTextArrays(index);
    return textArrays[index];
  }
  FixedStringRec& FixedElement(int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= fixedArrays.size()) RaiseListIndex(index);
    return fixedArrays[index];
  }
  VariantCell& VariantAt(int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= variants.size()) RaiseListIndex(index);
    return variants[index];
  }

  // --- conversions ---
  static double LoadNumber(const uint8_t* p, uint8_t type) {
    switch (type) {
      case kByte: return *p;
      case kInt16: { int16_t v; std::memcpy(&v, p, 2); return v; }
      case kWord: { uint16_t v; std::memcpy(&v, p, 2); return v; }
      case kInt32: case kLong: { int32_t v; std::memcpy(&v, p, 4); return v; }
      case kSingle: { float v; std::memcpy(&v, p, 4); return v; }
      default: { double v; std::memcpy(&v, p, 8); return v; }
    }
  }
  static void StoreNumber(uint8_t* p, uint8_t type, double v) {
    switch (type) {
      case kByte: *p = static_cast<uint8_t>(Trunc32(v)); break;
      case kInt16: case kWord: { uint16_t w = static_cast<uint16_t>(Trunc32(v)); std::memcpy(p, &w, 2); break; }
      case kInt32: case kLong: { int32_t w = Trunc32(v); std::memcpy(p, &w, 4); break; }
      case kSingle: { float f = ToSingle(v); std::memcpy(p, &f, 4); break; }
      default: std::memcpy(p, &v, 8); break;
    }
  }
  // Stores an already-integral value reduced to the type's width (loops and
  // initialiser lists round before they store).
  // A finite value beyond the single range that rounds to infinity
  // overflows; values that round down to FLT_MAX are still representable.
  static float ToSingle(double v) {
    const float f = static_cast<float>(v);
    if (__builtin_isinf(f) && __builtin_isfinite(v)) [[unlikely]] RaiseOverflow();
    return f;
  }

  static void StoreVariantNumber(VariantCell& c, double v);
  static void StoreVariantText(VariantCell& c, const std::string& s) {
    c.tag = kVarText;
    c.s = s;
  }
  static void StoreFixed(FixedStringRec& f, const std::string& s) {
    size_t n = f.length > 0 ? static_cast<size_t>(f.length) : 0;
    f.text.assign(s, 0, n);
  }
  // The fixed-length text as read: padded with spaces to the fixed length.
  static void ReadFixed(const FixedStringRec& f, std::string& out) {
    out = f.text;
    if (f.length > 0 && out.size() < static_cast<size_t>(f.length)) out.resize(f.length, ' ');
  }

  [[noreturn]] static void RaiseUndeclared(uint8_t type, int16_t number);
  [[noreturn]] static void RaiseOutsidePool(uint8_t type, int64_t position);
  [[noreturn]] static void RaiseElementOverflow(uint8_t type, int16_t number);
  void GrowTextArrays(int64_t index);
};

}  // namespace tailrun
