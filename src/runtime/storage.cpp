/*
 * Holds the variables of a running program in growing pools, one set for scalars and one for
 * arrays, and works out where an array element lies. A declaration grows the pool of its type
 * code, and for arrays also records in a descriptor where the array begins. ElementIndex turns
 * subscripts into a position from that descriptor, and the accessors in the header check the
 * position against the pool when it is used. A DimensionList has to be filled dimension by
 * dimension and then finished before it is handed to DeclareArray or RedimPreserve. Arrays are
 * appended, so the space of a redeclared array is not reused before Reset.
 */
#include "runtime/storage.h"

#include <cfloat>

#include "runtime/fuzzing.h"

namespace tailrun {

namespace {

// Indexed by VarTypeCode. Codes 3 and 5 share a name because both are stored as signed 32-bit
// integers.
const char* TypeName(uint8_t type) {
  static const char* const names[] = {"text", "8-bit", "16-bit", "32-bit", "unsigned 16-bit",
                                      "32-bit", "single", "double", "fixed-length text", "variant"};
  return type < 10 ? names[type] : "unknown";
}

// Appends n default entries to a list, within the list limit.
template <typename T>
void GrowList(std::vector<T>& list, size_t newSize, const char* what) {
  // newSize is the wanted total, not an increment. A list that is already longer stays as it is,
  // so declaring a low number after a high one loses nothing.
  if (newSize > kMaxListEntries) RaiseOutOfMemory(std::string(what) + " list would exceed its limit");
  if (newSize > list.size()) list.resize(newSize);
}

void GrowBuffer(std::vector<uint8_t>& buf, size_t newSize, uint8_t type) {
  if (newSize > kMaxPoolBytes)
    RaiseOutOfMemory(std::string(TypeName(type)) + " pool would exceed its limit");
#ifdef TAILRUN_FUZZING
  // Charged before the resize, so the budget is tested before the memory is taken.
  if (newSize > buf.size()) fuzzing::ChargeBytes(newSize - buf.size());
#endif
  if (newSize > buf.size()) buf.resize(newSize, 0);
}

int32_t ExtentOf(double e) { return Round32(e); }

// Fixed-length texts are built at their full length when declared: count
// texts of the given length must fit the limits of one text and of a pool.
void CheckFixedLength(int32_t length, size_t count) {
  if (length <= 0) return;
  if (static_cast<size_t>(length) > kMaxTextBytes) RaiseTextTooLong("fixed-length text");
  // The product is taken in 64 bits. With length at most 2^30 and count below 2^31 it stays under
  // 2^61 and cannot wrap past the limit.
  if (static_cast<uint64_t>(length) * count > kMaxPoolBytes)
    RaiseOutOfMemory("fixed-length text array would exceed its limit");
#ifdef TAILRUN_FUZZING
  // Filling them is work (and heap) in proportion to their bytes: a body
  // that declares them at every level of a deep recursion would otherwise
  // take gigabytes between two checks of the budget.
  fuzzing::ChargeBytes(static_cast<size_t>(length) * count);
#endif
}

}  // namespace

void RaiseTextTooLong(const char* what) {
  RaiseOutOfMemory(std::string(what) + " longer than " + std::to_string(kMaxTextBytes) + " bytes");
}

// An upper bound of 10 covers subscripts 0..10 and so gives extent 11. The multiplier holds the
// plain extent until Finish runs, while total gathers the element count as a double, where a huge
// product does not wrap.
void DimensionList::AddUpper(double upper) {
  if (count >= kMaxDims) RaiseDamaged("dimension list with more than 5 dimensions");
  lowerAdjust[count] = 0;
  multiplier[count] = ExtentOf(upper + 1);
  total *= upper + 1;
  ++count;
}

// For 3 TO 7 the adjustment is -3 and the extent 5, so subscript 3 maps to position 0 and
// subscript 7 to position 4.
void DimensionList::AddRange(double lower, double upper) {
  if (count >= kMaxDims) RaiseDamaged("dimension list with more than 5 dimensions");
  // Negated in 32 bits: a lower bound of -2^31 gives itself.
  lowerAdjust[count] = static_cast<int32_t>(0u - static_cast<uint32_t>(Round32(lower)));
  multiplier[count] = ExtentOf(upper - lower + 1);
  total *= upper - lower + 1;
  ++count;
}

// Extents 3, 4, 5 become multipliers 60, 20, 5. A single dimension needs no pass, since its own
// extent is already the product.
void DimensionList::Finish() {
  // Forward pass over the extents as read: multiplier d becomes the product of
  // extents d..last. The product is taken in 32 bits as the descriptor holds it.
  if (count < 2) return;
  int32_t extents[kMaxDims];
  for (int d = 0; d < count; ++d) extents[d] = multiplier[d];
  for (int d = 0; d < count - 1; ++d) {
    // Unsigned, so that an overflowing product wraps modulo 2^32; in int32_t the overflow would be
    // undefined.
    uint32_t p = 1;
    for (int e = d; e < count; ++e) p *= static_cast<uint32_t>(extents[e]);
    multiplier[d] = static_cast<int32_t>(p);
  }
}

namespace {
// Empties a list and gives its memory back.
template <typename V>
void Release(V& v) {
  // Swapping with an empty temporary frees the capacity, which clear() would keep.
  V().swap(v);
}
}  // namespace

void Storage::Reset() {
  Release(textScalars);
  for (auto& b : numScalars) Release(b);
  Release(fixedScalars);
  Release(variants);
  Release(textArrays);
  for (auto& b : numArrays) Release(b);
  Release(fixedArrays);
  // The descriptors go back to their defaults with the pools, since an old base would point into a
  // pool that is now empty.
  for (auto& row : descriptors)
    for (auto& d : row) d = ArrayDescriptor{};
  for (auto& d : variantDescriptors) d.reset();
}

void Storage::RaiseUndeclared(uint8_t type, int16_t number) {
  RaiseDamaged(std::string(TypeName(type)) + " variable " + std::to_string(number) +
               " is not declared");
}

void Storage::RaiseOutsidePool(uint8_t type, int64_t position) {
  RaiseDamaged(std::string(TypeName(type)) + " array element at byte " + std::to_string(position) +
               " lies outside its pool");
}

void Storage::RaiseElementOverflow(uint8_t type, int16_t number) {
  RaiseDamaged(std::string(TypeName(type)) + " array " + std::to_string(number) +
               ": element position outside every pool");
}

// Reached from TextElement when the position is not in the list. A negative index raises an error
// and a larger one lengthens the list, which invalidates references to text elements obtained
// earlier.
void Storage::GrowTextArrays(int64_t index) {
  if (index < 0) RaiseListIndex(index);
  GrowList(textArrays, static_cast<size_t>(index) + 1, "text array");
}

void Storage::StoreVariantNumber(VariantCell& c, double v) {
  // 2.0 is stored as an integer and 2.5 as extended. Infinity also takes this branch, because
  // infinity minus infinity is NaN, which is unequal to 0.
  if (v - std::trunc(v) != 0 || std::isnan(v)) {
    c.tag = kVarExtended;
    c.x = v;
  } else {
    c.i = Trunc32(v);
    c.tag = kVarInt;
  }
  // The text is dropped, but the number field that was not written keeps its old value, so readers
  // must go by the tag.
  c.s.clear();
}

// Makes the variable exist and sets it to its type's default, unless keep asks to preserve what is
// there. Lower numbers come into being on the way: declaring text 7 first creates texts 0..7.
void Storage::DeclareScalar(uint8_t type, int16_t number, bool keep, int32_t fixedLength) {
  if (number < 0) RaiseDamaged("variable number " + std::to_string(number) + " is negative");
  size_t need = static_cast<size_t>(number) + 1;
  switch (type) {
    case kText:
      GrowList(textScalars, need, "text variable");
      if (!keep) textScalars[number].clear();
      break;
    case kFixedText: {
      GrowList(fixedScalars, need, "fixed-length text variable");
      FixedStringRec& f = fixedScalars[number];
      // A fresh record has length 1 and an empty text, so it fails this test and is built below
      // even when keep is set.
      if (keep && f.text.size() >= static_cast<size_t>(f.length > 0 ? f.length : 0)) break;
      CheckFixedLength(fixedLength, 1);
      f.length = fixedLength;
      f.text.assign(fixedLength > 0 ? static_cast<size_t>(fixedLength) : 0, ' ');
      break;
    }
    case kVariant: {
      GrowList(variants, need, "variant");
      VariantCell& c = variants[number];
      if (keep && (c.tag == kVarInt || c.tag == kVarExtended || c.tag == kVarText)) break;
      c = VariantCell{};
      break;
    }
    default: {
      // Codes from 10 up declare nothing, which also keeps the index within the 8 entries of
      // numScalars.
      if (type > kDouble) return;
      std::vector<uint8_t>& pool = numScalars[type];
      GrowBuffer(pool, need * kWidth[type], type);
      // GrowBuffer zeroes just the bytes it adds, so a variable declared again must be cleared
      // here. Double number 3 occupies bytes 24..31.
      if (!keep) std::memset(pool.data() + static_cast<size_t>(number) * kWidth[type], 0, kWidth[type]);
      break;
    }
  }
}

// Variant descriptors are allocated on declaration and raise an error before that. Entries of the
// other table are returned whether declared or not, which lets DeclareArray fetch the one it is
// about to fill.
ArrayDescriptor& Storage::Descriptor(uint8_t type, int16_t number) {
  if (type == kVariant) {
    if (number < 0 || number >= kVariantArrayTableSize)
      RaiseDamaged("variant array number " + std::to_string(number) + " outside the table");
    ArrayDescriptor* d = variantDescriptors[number].get();
    if (!d) RaiseDamaged("variant array " + std::to_string(number) + " is not declared");
    return *d;
  }
  if (type > kFixedText || number < 0 || number >= kArrayTableSize)
    RaiseDamaged(std::string(TypeName(type)) + " array number " + std::to_string(number) +
                 " outside the table");
  return descriptors[type][number];
}

void Storage::DeclareArray(uint8_t type, int16_t number, const DimensionList& dims, int32_t fixedLength) {
  ArrayDescriptor* d;
  if (type == kVariant) {
    if (number < 0 || number >= kVariantArrayTableSize)
      RaiseDamaged("variant array number " + std::to_string(number) + " outside the table");
    // The old descriptor is freed here, so a reference to it from Descriptor must not be kept
    // across a redeclaration.
    variantDescriptors[number] = std::make_unique<ArrayDescriptor>();
    d = variantDescriptors[number].get();
  } else {
    d = &Descriptor(type, number);
  }
  int32_t n = Round32(dims.total);
  switch (type) {
    case kText:
      // The base is read before the list grows, so it names the first new element. For numeric
      // types it is a byte offset instead.
      d->base = static_cast<int32_t>(textArrays.size());
      if (n >= 1) GrowList(textArrays, textArrays.size() + n, "text array");
      break;
    case kFixedText: {
      d->base = static_cast<int32_t>(fixedArrays.size());
      if (n >= 1) {
        CheckFixedLength(fixedLength, static_cast<size_t>(n));
        size_t old = fixedArrays.size();
        GrowList(fixedArrays, old + n, "fixed-length text array");
        for (size_t k = old; k < fixedArrays.size(); ++k) {
          fixedArrays[k].length = fixedLength;
          fixedArrays[k].text.assign(fixedLength > 0 ? static_cast<size_t>(fixedLength) : 0, ' ');
        }
      }
      break;
    }
    case kVariant:
      // Variant scalars and arrays share one list. Growing it to 101 entries first keeps array
      // elements clear of scalars 0..100. With upper bound 10 in a first array, total is 11, base
      // is 101 and the 12 added entries are 101..112.
      if (variants.size() < 101) GrowList(variants, 101, "variant");
      d->base = static_cast<int32_t>(variants.size());
      if (n >= 0) GrowList(variants, variants.size() + static_cast<size_t>(n) + 1, "variant");
      break;
    default: {
      std::vector<uint8_t>& pool = numArrays[type];
      d->base = static_cast<int32_t>(pool.size());
      if (n >= 1) GrowBuffer(pool, pool.size() + static_cast<size_t>(n) * kWidth[type], type);
      break;
    }
  }
  std::memcpy(d->lowerAdjust, dims.lowerAdjust, sizeof d->lowerAdjust);
  std::memcpy(d->multiplier, dims.multiplier, sizeof d->multiplier);
  d->declared = true;
}

// Moves the array to the end of its pool instead of resizing it in place, because other arrays may
// follow it. The old elements stay behind unused.
void Storage::RedimPreserve(uint8_t type, int16_t number, const DimensionList& dims) {
  ArrayDescriptor& d = Descriptor(type, number);
  int32_t n = Round32(dims.total);
  if (type == kText) {
    size_t oldBase = d.base >= 0 ? static_cast<size_t>(d.base) : 0;
    // Counts everything from the old base to the end of the list, including elements of arrays
    // declared later. With base 10, 30 entries and n = 50, avail is 20, the list grows to 81 and
    // entries 10..29 are copied to 30..49.
    size_t avail = oldBase < textArrays.size() ? textArrays.size() - oldBase : 0;
    size_t newBase = textArrays.size();
    size_t want = newBase + avail;
    if (static_cast<int64_t>(avail) < n) want = newBase + static_cast<size_t>(n) + 1;
    GrowList(textArrays, want, "text array");
    for (size_t k = 0; k < avail; ++k) textArrays[newBase + k] = textArrays[oldBase + k];
    d.base = static_cast<int32_t>(newBase);
  } else {
    std::vector<uint8_t>& pool = numArrays[type];
    size_t w = kWidth[type];
    size_t oldBase = d.base >= 0 ? static_cast<size_t>(d.base) : 0;
    size_t avail = oldBase < pool.size() ? pool.size() - oldBase : 0;
    size_t bytes = n > 0 ? static_cast<size_t>(n) * w : 0;
    // Numeric arrays copy no more than the new size; GrowBuffer has zeroed the rest.
    size_t copy = avail < bytes ? avail : bytes;
    size_t newBase = pool.size();
    GrowBuffer(pool, newBase + bytes, type);
    if (copy > 0) std::memmove(pool.data() + newBase, pool.data() + oldBase, copy);  // an empty pool has no data
    d.base = static_cast<int32_t>(newBase);
  }
  // Values keep their flat position, so changing an inner extent changes their subscripts. Element
  // (1,2) of a 3 by 4 array is at 6, which is (1,1) once the array is 3 by 5.
  std::memcpy(d.lowerAdjust, dims.lowerAdjust, sizeof d.lowerAdjust);
  std::memcpy(d.multiplier, dims.multiplier, sizeof d.multiplier);
}

// Sums each adjusted subscript times the multiplier of the next dimension; multiplier[0] takes no
// part. For a 16-bit array of 3 by 4 at base 40, (1,2) gives 1*4+2 = 6 units, 12 bytes, position
// 52. n must be between 1 and kMaxDims.
int64_t Storage::ElementIndex(uint8_t type, int16_t number, const double* subs, int n) {
  const ArrayDescriptor& d = Descriptor(type, number);
  // Multipliers and subscripts of a damaged image can take the sum past 64
  // bits; such a position lies outside every pool.
  int64_t units = 0, term;
  bool overflow = false;
  for (int i = 0; i < n - 1; ++i) {
    // Overflow is gathered over the whole sum and tested once at the end, before the wrapped value
    // could be used.
    overflow |= __builtin_mul_overflow(static_cast<int64_t>(Trunc32(subs[i])) + d.lowerAdjust[i],
                                       static_cast<int64_t>(d.multiplier[i + 1]), &term);
    overflow |= __builtin_add_overflow(units, term, &units);
  }
  overflow |= __builtin_add_overflow(units, static_cast<int64_t>(Trunc32(subs[n - 1])) + d.lowerAdjust[n - 1], &units);
  if (type >= kByte && type <= kDouble) overflow |= __builtin_mul_overflow(units, int64_t{kWidth[type]}, &units);
  if (overflow) RaiseElementOverflow(type, number);
  return d.base + units;
}

int64_t Storage::ElementIndexRounded(int16_t number, const double* subs, int n) {
  const ArrayDescriptor& d = Descriptor(kVariant, number);
  double units = 0;
  // A fraction in an outer subscript is scaled too: 0.5 times a multiplier of 4 moves the position
  // by 2 elements.
  for (int i = 0; i < n - 1; ++i) units += (subs[i] + d.lowerAdjust[i]) * d.multiplier[i + 1];
  units += subs[n - 1] + d.lowerAdjust[n - 1];
  return Round32(d.base + units);
}

}  // namespace tailrun
