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

// A key or value operation on the name the operand gives (read first);
// the statements and the functions of the same name share it.
bool OnName(const SelectorCall& c, bool (TRegistry::*operation)(const std::string&)) {
  std::string name = ArgText();
  return (RegistryAt(c).*operation)(name);
}

// ---- statements ----

void RegistryWriteRootKey(const SelectorCall& c) {
  HKEY key = KeyFromNumber(ArgNumber());
  RegistryAt(c).SetRootKey(key);
}

void RegistryWriteOpenKey(const SelectorCall& c) {
  std::string path = ArgText();
  bool canCreate = ArgRoundedBoolean() != 0;
  RegistryAt(c).OpenKey(path, canCreate);
}

void RegistryWriteCloseKey(const SelectorCall& c) {
  SkipSeparator();
  RegistryAt(c).CloseKey();
}

// The selectors that only read: their operands are evaluated and discarded.
void RegistryWriteDiscard(const SelectorCall&) { DiscardOne(); }
void RegistryWriteDiscardTwo(const SelectorCall&) {
  DiscardOne();
  DiscardOne();
}

void RegistryWriteCreateKey(const SelectorCall& c) { OnName(c, &TRegistry::CreateKey); }
void RegistryWriteDeleteKey(const SelectorCall& c) { OnName(c, &TRegistry::DeleteKey); }
void RegistryWriteDeleteValue(const SelectorCall& c) { OnName(c, &TRegistry::DeleteValue); }
void RegistryWriteRegistryConnect(const SelectorCall& c) { OnName(c, &TRegistry::RegistryConnect); }

void RegistryWriteMoveKey(const SelectorCall& c) {
  SkipSeparator();
  std::string from = ArgText();
  SkipSeparator();
  std::string to = ArgText();
  SkipSeparator();
  bool deleteOld = ArgRoundedBoolean() != 0;
  SkipSeparator();
  RegistryAt(c).MoveKey(from, to, deleteOld);
}

void RegistryWriteRenameValue(const SelectorCall& c) {
  SkipSeparator();
  std::string from = ArgText();
  SkipSeparator();
  std::string to = ArgText();
  SkipSeparator();
  RegistryAt(c).RenameValue(from, to);
}

// The name of a value to write: separator, name, separator.
std::string ReadValueName() {
  SkipSeparator();
  std::string name = ArgText();
  SkipSeparator();
  return name;
}

void RegistryWriteWriteInteger(const SelectorCall& c) {
  std::string name = ReadValueName();
  int32_t value = ArgRounded();
  SkipSeparator();
  RegistryAt(c).WriteInteger(name, value);
}

void RegistryWriteWriteString(const SelectorCall& c) {
  std::string name = ReadValueName();
  std::string value = ArgText();
  SkipSeparator();
  RegistryAt(c).WriteString(name, value);
}

void RegistryWriteWriteFloat(const SelectorCall& c) {
  std::string name = ReadValueName();
  double value = ArgNumber();
  SkipSeparator();
  RegistryAt(c).WriteFloat(name, value);
}

void RegistryWriteWriteBinaryData(const SelectorCall& c) {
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

void RegistryReadRootKey(const SelectorCall& c, Eval& e) { e.PushNum(KeyNumber(RegistryAt(c).RootKey())); }
void RegistryReadCurrentKey(const SelectorCall& c, Eval& e) { e.PushNum(KeyNumber(RegistryAt(c).CurrentKey())); }
void RegistryReadCurrentPath(const SelectorCall& c, Eval& e) { e.PushStr(RegistryAt(c).CurrentPath()); }
void RegistryReadHasSubKeys(const SelectorCall& c, Eval& e) { e.PushNum(RegistryAt(c).HasSubKeys() ? 1 : 0); }

void RegistryReadOpenKey(const SelectorCall& c, Eval& e) {
  std::string path = ArgText();
  bool canCreate = ArgRoundedBoolean() != 0;
  e.PushNum(RegistryAt(c).OpenKey(path, canCreate) ? 1 : 0);
}

// One name of the scratch list, just enumerated.
void PushScratchName(int32_t i, Eval& e) {
  if (i < 0 || static_cast<size_t>(i) >= gScratchNames.size()) RaiseListIndex(i);
  e.PushStr(gScratchNames[static_cast<size_t>(i)]);
}

// One name of the open key's subkeys or values, enumerated afresh.
void RegistryReadKeyNames(const SelectorCall& c, Eval& e) {
  const int32_t i = ArgRounded();
  RegistryAt(c).GetKeyNames(gScratchNames);
  PushScratchName(i, e);
}

void RegistryReadValueNames(const SelectorCall& c, Eval& e) {
  const int32_t i = ArgRounded();
  RegistryAt(c).GetValueNames(gScratchNames);
  PushScratchName(i, e);
}

void RegistryReadKeyCount(const SelectorCall& c, Eval& e) {
  RegistryAt(c).GetKeyNames(gScratchNames);
  e.PushNum(static_cast<double>(gScratchNames.size()));
}

void RegistryReadValueCount(const SelectorCall& c, Eval& e) {
  RegistryAt(c).GetValueNames(gScratchNames);
  e.PushNum(static_cast<double>(gScratchNames.size()));
}

void RegistryReadReadInteger(const SelectorCall& c, Eval& e) {
  std::string name = ArgText();
  e.PushNum(RegistryAt(c).ReadInteger(name));
}

void RegistryReadReadString(const SelectorCall& c, Eval& e) {
  std::string name = ArgText();
  e.PushStr(RegistryAt(c).ReadString(name));
}

void RegistryReadReadFloat(const SelectorCall& c, Eval& e) {
  std::string name = ArgText();
  e.PushNum(RegistryAt(c).ReadFloat(name));
}

void RegistryReadDataSize(const SelectorCall& c, Eval& e) {
  std::string name = ArgText();
  e.PushNum(RegistryAt(c).GetDataSize(name));
}

void RegistryReadDataType(const SelectorCall& c, Eval& e) {
  std::string name = ArgText();
  e.PushNum(static_cast<int32_t>(RegistryAt(c).GetDataType(name)));
}

void RegistryReadReadBinaryData(const SelectorCall& c, Eval& e) {
  std::string name = ArgText();
  int32_t position = ArgRounded();
  RegistryAt(c).ReadBinaryData(name, gTransferBuffer.data(), kBinaryReadSize);
  // The byte at offset position + 1 of the buffer.
  int64_t offset = static_cast<int64_t>(position) + 1;
  if (offset < 0 || offset >= static_cast<int64_t>(kTransferBufferSize)) RaiseListIndex(offset);
  e.PushNum(gTransferBuffer[static_cast<size_t>(offset)]);
}

// The key and value operations as functions: 1 on success, 0 otherwise.
void RegistryReadCreateKey(const SelectorCall& c, Eval& e) { e.PushNum(OnName(c, &TRegistry::CreateKey) ? 1 : 0); }
void RegistryReadDeleteKey(const SelectorCall& c, Eval& e) { e.PushNum(OnName(c, &TRegistry::DeleteKey) ? 1 : 0); }
void RegistryReadDeleteValue(const SelectorCall& c, Eval& e) { e.PushNum(OnName(c, &TRegistry::DeleteValue) ? 1 : 0); }
void RegistryReadKeyExists(const SelectorCall& c, Eval& e) { e.PushNum(OnName(c, &TRegistry::KeyExists) ? 1 : 0); }
void RegistryReadRegistryConnect(const SelectorCall& c, Eval& e) {
  e.PushNum(OnName(c, &TRegistry::RegistryConnect) ? 1 : 0);
}
void RegistryReadValueExists(const SelectorCall& c, Eval& e) { e.PushNum(OnName(c, &TRegistry::ValueExists) ? 1 : 0); }

#else  // no registry on this system

void RegistryWriteRootKey(const SelectorCall&) { NoRegistry(); }
void RegistryWriteOpenKey(const SelectorCall&) { NoRegistry(); }
void RegistryWriteCloseKey(const SelectorCall&) { NoRegistry(); }
void RegistryWriteDiscard(const SelectorCall&) { NoRegistry(); }
void RegistryWriteDiscardTwo(const SelectorCall&) { NoRegistry(); }
void RegistryWriteCreateKey(const SelectorCall&) { NoRegistry(); }
void RegistryWriteDeleteKey(const SelectorCall&) { NoRegistry(); }
void RegistryWriteDeleteValue(const SelectorCall&) { NoRegistry(); }
void RegistryWriteMoveKey(const SelectorCall&) { NoRegistry(); }
void RegistryWriteRegistryConnect(const SelectorCall&) { NoRegistry(); }
void RegistryWriteRenameValue(const SelectorCall&) { NoRegistry(); }
void RegistryWriteWriteInteger(const SelectorCall&) { NoRegistry(); }
void RegistryWriteWriteBinaryData(const SelectorCall&) { NoRegistry(); }
void RegistryWriteWriteString(const SelectorCall&) { NoRegistry(); }
void RegistryWriteWriteFloat(const SelectorCall&) { NoRegistry(); }
void RegistryReadRootKey(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadCurrentKey(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadCurrentPath(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadOpenKey(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadKeyNames(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadValueNames(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadKeyCount(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadValueCount(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadReadInteger(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadReadBinaryData(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadReadString(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadCreateKey(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadDeleteKey(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadDeleteValue(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadHasSubKeys(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadKeyExists(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadRegistryConnect(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadReadFloat(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadValueExists(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadDataSize(const SelectorCall&, Eval&) { NoRegistry(); }
void RegistryReadDataType(const SelectorCall&, Eval&) { NoRegistry(); }

#endif

}  // namespace tailrun
