// Registry objects (type 72): the writer and reader rows of registries.def
// over TRegistry. The registry exists only on Windows: elsewhere every
// selector stops the program with an error naming the object type.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "exec/frames.h"
#include "expr/evaluator.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "runtime/state.h"
#ifdef _WIN32
#include "toolkit/registry.h"
#endif

namespace tailrun {

namespace {

#ifdef _WIN32
struct RegistryObject : ObjectInstance {
  TRegistry registry;  // root key of the current user, no key open
};

TRegistry& RegistryAt(const SelectorCall& c) { return InstanceAt<RegistryObject>(c.type, c.index).registry; }
#else
struct RegistryObject : ObjectInstance {};

[[noreturn]] void NoRegistry() {
  RaiseUnsupported(ObjectTypeName(kObjRegistry) + ": this build has no registry (it needs Windows)");
}
#endif

std::unique_ptr<ObjectInstance> CreateRegistry(int32_t) { return std::make_unique<RegistryObject>(); }

// The runtime-wide scratch list of the key-name and value-name enumerations.
std::vector<std::string> gScratchNames;
void ResetRegistries() { gScratchNames.clear(); }

#ifdef _WIN32
// Binary reads fill at most this much of the TransferBuffer.
constexpr int32_t kBinaryReadSize = 32000;

void DiscardOne() {
  double n;
  std::string s;
  ExpressionEvaluator(n, s);
}

// The byte-array variable of WriteBinaryData: its number, or -1 and the
// slot of the current frame's references that holds the number.
int16_t ReadByteArrayNumber() {
  int16_t number = rt.code.I16();
  if (number != -1) return number;
  int slot = rt.code.U8();
  CheckSlot(slot);
  return static_cast<int16_t>(RefSlotOf(CurrentFrame(), slot).index);
}

// A key handle given as a number. The predefined keys have the high bit
// set: both their unsigned spelling (2147483649 for the current user) and
// their signed one (-2147483647) name them.
HKEY KeyFromNumber(double v) {
  double r = std::nearbyint(v);
  uint32_t bits = r >= 2147483648.0 && r < 4294967296.0 ? static_cast<uint32_t>(r) : static_cast<uint32_t>(Round32(v));
  return reinterpret_cast<HKEY>(static_cast<uintptr_t>(bits));
}
double KeyNumber(HKEY key) { return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key))); }
#endif

}  // namespace

extern const ObjectFamilyHooks kRegistryHooks{.create = CreateRegistry, .reset = ResetRegistries};

#ifdef _WIN32

// ---- statements ----

void RegWriteRootKey(const SelectorCall& c) {
  HKEY key = KeyFromNumber(ArgNumber());
  RegistryAt(c).SetRootKey(key);
}

void RegWriteOpenKey(const SelectorCall& c) {
  std::string path = ArgText();
  bool canCreate = ArgRoundedBoolean() != 0;
  RegistryAt(c).OpenKey(path, canCreate);
}

void RegWriteCloseKey(const SelectorCall& c) {
  SkipSeparator();
  RegistryAt(c).CloseKey();
}

void RegWriteDiscard(const SelectorCall& c) {
  DiscardOne();
  if (c.selector == 10) DiscardOne();
}

// CreateKey, DeleteKey, DeleteValue and RegistryConnect: one name.
void RegWriteKeyOrValue(const SelectorCall& c) {
  std::string name = ArgText();
  TRegistry& r = RegistryAt(c);
  switch (c.selector) {
    case 12: r.CreateKey(name); break;
    case 13: r.DeleteKey(name); break;
    case 14: r.DeleteValue(name); break;
    default: r.RegistryConnect(name); break;  // 18
  }
}

void RegWriteMoveKey(const SelectorCall& c) {
  SkipSeparator();
  std::string from = ArgText();
  SkipSeparator();
  std::string to = ArgText();
  SkipSeparator();
  bool deleteOld = ArgRoundedBoolean() != 0;
  SkipSeparator();
  RegistryAt(c).MoveKey(from, to, deleteOld);
}

void RegWriteRenameValue(const SelectorCall& c) {
  SkipSeparator();
  std::string from = ArgText();
  SkipSeparator();
  std::string to = ArgText();
  SkipSeparator();
  RegistryAt(c).RenameValue(from, to);
}

// WriteInteger, WriteString and WriteFloat: a name and a value.
void RegWriteValue(const SelectorCall& c) {
  SkipSeparator();
  std::string name = ArgText();
  SkipSeparator();
  if (c.selector == 24) {
    std::string value = ArgText();
    SkipSeparator();
    RegistryAt(c).WriteString(name, value);
  } else if (c.selector == 22) {
    int32_t value = ArgRounded();
    SkipSeparator();
    RegistryAt(c).WriteInteger(name, value);
  } else {
    double value = ArgNumber();
    SkipSeparator();
    RegistryAt(c).WriteFloat(name, value);
  }
}

void RegWriteBinaryData(const SelectorCall& c) {
  SkipSeparator();
  std::string name = ArgText();
  SkipSeparator();
  int16_t number = ReadByteArrayNumber();
  SkipSeparator();
  int32_t size = ArgRounded();
  SkipSeparator();
  // The bytes from the array's first element on, as many as asked for (no
  // more than the TransferBuffer holds and the byte pool has).
  const ArrayDescriptor& d = rt.storage.Descriptor(kByte, number);
  if (!d.declared) RaiseDamaged("byte array " + std::to_string(number) + " is not declared");
  if (size < 0) size = 0;
  if (size > static_cast<int32_t>(kTransferBufferSize)) size = static_cast<int32_t>(kTransferBufferSize);
  const std::vector<uint8_t>& pool = rt.storage.numArrays[kByte];
  if (d.base < 0 || static_cast<size_t>(d.base) + static_cast<size_t>(size) > pool.size())
    Storage::RaiseOutsidePool(kByte, static_cast<int64_t>(d.base) + size);
  std::copy(pool.begin() + d.base, pool.begin() + d.base + size, gTransferBuffer.begin());
  RegistryAt(c).WriteBinaryData(name, gTransferBuffer.data(), size);
}

// ---- reads ----

// RootKey, CurrentKey, CurrentPath and HasSubKeys.
void RegReadKeyState(const SelectorCall& c, Eval& e) {
  TRegistry& r = RegistryAt(c);
  switch (c.selector) {
    case 0: e.PushNum(KeyNumber(r.RootKey())); break;
    case 1: e.PushNum(KeyNumber(r.CurrentKey())); break;
    case 2: e.PushStr(r.CurrentPath()); break;
    default: e.PushNum(r.HasSubKeys() ? 1 : 0); break;  // 15
  }
}

void RegReadOpenKey(const SelectorCall& c, Eval& e) {
  std::string path = ArgText();
  bool canCreate = ArgRoundedBoolean() != 0;
  e.PushNum(RegistryAt(c).OpenKey(path, canCreate) ? 1 : 0);
}

// KeyNames and ValueNames: one name of the open key, enumerated afresh.
void RegReadName(const SelectorCall& c, Eval& e) {
  int32_t i = ArgRounded();
  TRegistry& r = RegistryAt(c);
  if (c.selector == 5) r.GetKeyNames(gScratchNames);
  else r.GetValueNames(gScratchNames);
  if (i < 0 || static_cast<size_t>(i) >= gScratchNames.size()) RaiseListIndex(i);
  e.PushStr(gScratchNames[static_cast<size_t>(i)]);
}

// KeyCount and ValueCount.
void RegReadCount(const SelectorCall& c, Eval& e) {
  TRegistry& r = RegistryAt(c);
  if (c.selector == 7) r.GetKeyNames(gScratchNames);
  else r.GetValueNames(gScratchNames);
  e.PushNum(static_cast<double>(gScratchNames.size()));
}

// ReadInteger, ReadString, ReadFloat, DataSize and DataType.
void RegReadValue(const SelectorCall& c, Eval& e) {
  std::string name = ArgText();
  TRegistry& r = RegistryAt(c);
  switch (c.selector) {
    case 9: e.PushNum(r.ReadInteger(name)); break;
    case 11: e.PushStr(r.ReadString(name)); break;
    case 19: e.PushNum(r.ReadFloat(name)); break;
    case 26: e.PushNum(r.GetDataSize(name)); break;
    default: e.PushNum(static_cast<int32_t>(r.GetDataType(name))); break;  // 27
  }
}

void RegReadBinaryData(const SelectorCall& c, Eval& e) {
  std::string name = ArgText();
  int32_t position = ArgRounded();
  RegistryAt(c).ReadBinaryData(name, gTransferBuffer.data(), kBinaryReadSize);
  // The byte at offset position + 1 of the buffer.
  int64_t offset = static_cast<int64_t>(position) + 1;
  if (offset < 0 || offset >= static_cast<int64_t>(kTransferBufferSize)) RaiseListIndex(offset);
  e.PushNum(gTransferBuffer[static_cast<size_t>(offset)]);
}

// CreateKey, DeleteKey, DeleteValue, KeyExists, RegistryConnect and
// ValueExists: 1 on success, 0 otherwise.
void RegReadSuccess(const SelectorCall& c, Eval& e) {
  std::string name = ArgText();
  TRegistry& r = RegistryAt(c);
  bool ok = false;
  switch (c.selector) {
    case 12: ok = r.CreateKey(name); break;
    case 13: ok = r.DeleteKey(name); break;
    case 14: ok = r.DeleteValue(name); break;
    case 16: ok = r.KeyExists(name); break;
    case 18: ok = r.RegistryConnect(name); break;
    default: ok = r.ValueExists(name); break;  // 21
  }
  e.PushNum(ok ? 1 : 0);
}

#else  // no registry on this system

void RegWriteRootKey(const SelectorCall&) { NoRegistry(); }
void RegWriteOpenKey(const SelectorCall&) { NoRegistry(); }
void RegWriteCloseKey(const SelectorCall&) { NoRegistry(); }
void RegWriteDiscard(const SelectorCall&) { NoRegistry(); }
void RegWriteKeyOrValue(const SelectorCall&) { NoRegistry(); }
void RegWriteMoveKey(const SelectorCall&) { NoRegistry(); }
void RegWriteRenameValue(const SelectorCall&) { NoRegistry(); }
void RegWriteValue(const SelectorCall&) { NoRegistry(); }
void RegWriteBinaryData(const SelectorCall&) { NoRegistry(); }
void RegReadKeyState(const SelectorCall&, Eval&) { NoRegistry(); }
void RegReadOpenKey(const SelectorCall&, Eval&) { NoRegistry(); }
void RegReadName(const SelectorCall&, Eval&) { NoRegistry(); }
void RegReadCount(const SelectorCall&, Eval&) { NoRegistry(); }
void RegReadValue(const SelectorCall&, Eval&) { NoRegistry(); }
void RegReadBinaryData(const SelectorCall&, Eval&) { NoRegistry(); }
void RegReadSuccess(const SelectorCall&, Eval&) { NoRegistry(); }

#endif

}  // namespace tailrun
