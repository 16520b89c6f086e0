// The registry keys of the registry objects (Windows only; the host build has none).
#include "toolkit/registry.h"

#include <cstring>

#include "runtime/errors.h"

namespace tailrun {

namespace {
// For a value that could not be read at all; RaiseWrongType is for one that was read but has
// another kind or length.
[[noreturn]] void RaiseGetFailed(const std::string& name) {
  RaiseError(ErrorKind::Registry, "Failed to get data for '" + name + "'");
}
[[noreturn]] void RaiseWrongType(const std::string& name) {
  RaiseError(ErrorKind::Registry, "Invalid data type for '" + name + "'");
}

const char* NameOrNull(const std::string& name) { return name.c_str(); }

// The names of a key's subkeys or values.
void EnumerateNames(HKEY key, bool subKeys, std::vector<std::string>& names) {
  // Cleared first, so a null key or a failed query leaves an empty list rather than the caller's
  // old names.
  names.clear();
  DWORD subKeyCount = 0, maxSubKey = 0, valueCount = 0, maxValueName = 0;
  if (!key || RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeyCount, &maxSubKey, nullptr, &valueCount,
                               &maxValueName, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return;
  DWORD count = subKeys ? subKeyCount : valueCount;
  // The reported maximum leaves out the terminator. A longest name of 8 characters gives a buffer
  // of 10, enough for the name, its terminator and one spare.
  std::vector<char> buffer((subKeys ? maxSubKey : maxValueName) + 2);
  for (DWORD i = 0; i < count; ++i) {
    // The call overwrites size with the length of the name it found, so it must be set to the full
    // capacity before each call.
    DWORD size = static_cast<DWORD>(buffer.size());
    LONG r = subKeys ? RegEnumKeyExA(key, i, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr)
                     : RegEnumValueA(key, i, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_MORE_DATA) {
      buffer.resize(buffer.size() * 2 + 256);
      // A longer name appeared after the query, so the same index is tried again with a larger
      // buffer. At index 0 the unsigned i wraps round and the loop's ++i brings it back to 0.
      --i;
      continue;
    }
    // Entries removed meanwhile make the index run past the end; the names found so far are kept.
    if (r != ERROR_SUCCESS) break;
    names.emplace_back(buffer.data(), size);
  }
}

// Deletes the subkey name of parent with everything below it.
bool DeleteTree(HKEY parent, const std::string& name) {
  HKEY key;
  if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    std::vector<std::string> children;
    // RegDeleteKeyA refuses a key that still has subkeys, so the children go first. Their names
    // are collected beforehand because deleting during the enumeration would shift the indexes.
    EnumerateNames(key, true, children);
    for (const std::string& child : children) DeleteTree(key, child);
    RegCloseKey(key);
  }
  // A child that could not be deleted makes this call fail too, so the result at the top covers
  // the whole tree.
  return RegDeleteKeyA(parent, name.c_str()) == ERROR_SUCCESS;
}

// Copies the values and subkeys of source into target.
void CopyTree(HKEY source, HKEY target) {
  std::vector<std::string> values;
  EnumerateNames(source, false, values);
  for (const std::string& name : values) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(source, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
    // The extra byte keeps the pointer non-null for a value without data; with a null pointer the
    // call would only report the size again.
    std::vector<BYTE> data(size + 1);
    if (RegQueryValueExA(source, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) continue;
    RegSetValueExA(target, name.c_str(), 0, type, data.data(), size);
  }
  std::vector<std::string> keys;
  EnumerateNames(source, true, keys);
  for (const std::string& name : keys) {
    HKEY from, to;
    if (RegOpenKeyExA(source, name.c_str(), 0, KEY_READ, &from) != ERROR_SUCCESS) continue;
    // Creates the subkey or opens one that is already there; each level closes both of its handles
    // after the recursion returns.
    if (RegCreateKeyExA(target, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &to, nullptr) ==
        ERROR_SUCCESS) {
      CopyTree(from, to);
      RegCloseKey(to);
    }
    RegCloseKey(from);
  }
}
}  // namespace

TRegistry::~TRegistry() {
  CloseKey();
  // Only a root obtained from RegistryConnect is a handle this object owns; the predefined roots
  // are left alone.
  if (closeRootKey_) RegCloseKey(rootKey_);
}

void TRegistry::SetRootKey(HKEY key) {
  // Setting the same root again keeps the open key open.
  if (key == rootKey_) return;
  CloseKey();
  if (closeRootKey_) RegCloseKey(rootKey_);
  closeRootKey_ = false;
  rootKey_ = key;
}

// With "Software\App" open, "Colors" starts from that key and "\Other" from the root; with nothing
// open both start from the root.
HKEY TRegistry::BaseKey(bool relative) const { return currentKey_ && relative ? currentKey_ : rootKey_; }

// Opens key and makes it the current one. The new key is opened before the old one is closed,
// because a relative path needs the old handle and because a failure must leave the old key and
// path in place.
bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  bool relative = IsRelative(key);
  std::string path = StripLeading(key);
  HKEY opened = nullptr;
  LONG r = canCreate ? RegCreateKeyExA(BaseKey(relative), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                       &opened, nullptr)
                     : RegOpenKeyExA(BaseKey(relative), path.c_str(), 0, KEY_ALL_ACCESS, &opened);
  if (r != ERROR_SUCCESS) return false;
  // Must come before CloseKey, which clears currentPath_. With "Software\App" open, "Colors" gives
  // "Software\App\Colors" and an empty key keeps the path; "\Other" is stored as "Other".
  if (currentKey_ && relative) path = path.empty() ? currentPath_ : currentPath_ + "\\" + path;
  CloseKey();
  currentKey_ = opened;
  currentPath_ = path;
  return true;
}

void TRegistry::CloseKey() {
  if (currentKey_) {
    // Forces the changes to disk before the handle goes, which makes closing slower than a plain
    // RegCloseKey.
    RegFlushKey(currentKey_);
    RegCloseKey(currentKey_);
  }
  currentKey_ = nullptr;
  currentPath_.clear();
}

// Also succeeds when the key already exists, and leaves the open key as it was.
bool TRegistry::CreateKey(const std::string& key) {
  HKEY created;
  if (RegCreateKeyExA(BaseKey(IsRelative(key)), StripLeading(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &created, nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(created);
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  // A lone backslash strips to an empty path, so it is refused below just like an empty key.
  std::string path = StripLeading(key);
  if (path.empty()) return false;  // never the base key itself
  return DeleteTree(BaseKey(IsRelative(key)), path);
}

bool TRegistry::DeleteValue(const std::string& name) {
  return currentKey_ && RegDeleteValueA(currentKey_, NameOrNull(name)) == ERROR_SUCCESS;
}

// A key that exists but cannot be opened for reading counts as missing.
bool TRegistry::KeyExists(const std::string& key) {
  HKEY opened;
  if (RegOpenKeyExA(BaseKey(IsRelative(key)), StripLeading(key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  RegCloseKey(opened);
  return true;
}

// A value without data has size 0 and still exists; only -1 means missing.
bool TRegistry::ValueExists(const std::string& name) { return GetDataSize(name) >= 0; }

bool TRegistry::HasSubKeys() {
  DWORD subKeys = 0;
  return currentKey_ &&
         RegQueryInfoKeyA(currentKey_, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subKeys > 0;
}

void TRegistry::GetKeyNames(std::vector<std::string>& names) { EnumerateNames(currentKey_, true, names); }
void TRegistry::GetValueNames(std::vector<std::string>& names) { EnumerateNames(currentKey_, false, names); }

void TRegistry::MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld) {
  // An existing target is never merged into; the call then returns without an error.
  if (!KeyExists(oldName) || KeyExists(newName)) return;
  HKEY source;
  if (RegOpenKeyExA(BaseKey(IsRelative(oldName)), StripLeading(oldName).c_str(), 0, KEY_READ, &source) !=
      ERROR_SUCCESS)
    return;
  HKEY target;
  if (RegCreateKeyExA(BaseKey(IsRelative(newName)), StripLeading(newName).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &target, nullptr) == ERROR_SUCCESS) {
    CopyTree(source, target);
    RegCloseKey(target);
  }
  RegCloseKey(source);
  if (deleteOld) DeleteKey(oldName);
}

// The value is written under its new name first and the old one deleted only if that succeeded, so
// a failed write loses nothing. Equal names stop at the first check, since the new name then
// exists.
void TRegistry::RenameValue(const std::string& oldName, const std::string& newName) {
  if (!ValueExists(oldName) || ValueExists(newName)) return;
  DWORD type;
  std::vector<uint8_t> data;
  if (!QueryValue(oldName, type, data)) return;
  if (RegSetValueExA(currentKey_, NameOrNull(newName), 0, type, data.data(), static_cast<DWORD>(data.size())) ==
      ERROR_SUCCESS)
    DeleteValue(oldName);
}

bool TRegistry::RegistryConnect(const std::string& computer) {
  CloseKey();
  HKEY remote;
  // A null name stands for the local computer.
  if (RegConnectRegistryA(computer.empty() ? nullptr : computer.c_str(), rootKey_, &remote) != ERROR_SUCCESS)
    return false;
  // The old root is an argument of the connection above, so it can be closed only afterwards, and
  // only if this object owned it.
  if (closeRootKey_) RegCloseKey(rootKey_);
  rootKey_ = remote;
  closeRootKey_ = true;
  return true;
}

// Asks for the size, then reads the data. Another process may enlarge the value between the two
// calls, so the pair is tried up to four times before giving up. It returns false without an open
// key, and type and data are to be used only after true.
bool TRegistry::QueryValue(const std::string& name, DWORD& type, std::vector<uint8_t>& data) {
  if (!currentKey_) return false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = 0;
    if (RegQueryValueExA(currentKey_, NameOrNull(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return false;
    data.resize(size);
    LONG r = RegQueryValueExA(currentKey_, NameOrNull(name), nullptr, &type, size ? data.data() : nullptr, &size);
    if (r == ERROR_MORE_DATA) continue;  // the value grew in between
    if (r != ERROR_SUCCESS) return false;
    // The value may also have shrunk, so the length of the second call counts.
    data.resize(size);
    return true;
  }
  return false;
}

int32_t TRegistry::GetDataSize(const std::string& name) {
  DWORD type = 0, size = 0;
  if (!currentKey_ || RegQueryValueExA(currentKey_, NameOrNull(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return -1;
  // Text counts its stored terminator: "abc" written by WriteString has size 4.
  return static_cast<int32_t>(size);
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
  DWORD type = 0, size = 0;
  if (!currentKey_ || RegQueryValueExA(currentKey_, NameOrNull(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return TRegDataType::rdUnknown;
  switch (type) {
    case REG_SZ: return TRegDataType::rdString;
    case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
    case REG_DWORD: return TRegDataType::rdInteger;
    case REG_BINARY: return TRegDataType::rdBinary;
    // Other kinds, such as REG_MULTI_SZ, give the same answer as a missing value.
    default: return TRegDataType::rdUnknown;
  }
}

int32_t TRegistry::ReadInteger(const std::string& name) {
  DWORD type;
  std::vector<uint8_t> data;
  if (!QueryValue(name, type, data)) RaiseGetFailed(name);
  // The length is checked as well as the type, so that the copy of 4 bytes stays inside data.
  if (type != REG_DWORD || data.size() != 4) RaiseWrongType(name);
  int32_t v;
  std::memcpy(&v, data.data(), 4);
  return v;
}

std::string TRegistry::ReadString(const std::string& name) {
  // Covers a missing value and the case of no open key; a value of a kind other than text still
  // raises.
  if (GetDataSize(name) < 0) return {};
  DWORD type;
  std::vector<uint8_t> data;
  if (!QueryValue(name, type, data)) RaiseGetFailed(name);
  if (type != REG_SZ && type != REG_EXPAND_SZ) RaiseWrongType(name);
  std::string s(data.begin(), data.end());
  // Registry text may be stored with or without a terminator, so it ends at the first zero byte or
  // at the end of the data. Variables in expandable text, such as %PATH%, are returned unexpanded.
  size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

double TRegistry::ReadFloat(const std::string& name) {
  DWORD type;
  std::vector<uint8_t> data;
  if (!QueryValue(name, type, data)) RaiseGetFailed(name);
  // The counterpart of WriteFloat, which stores the double's 8 bytes in their memory layout, not
  // as text.
  if (type != REG_BINARY || data.size() != sizeof(double)) RaiseWrongType(name);
  double v;
  std::memcpy(&v, data.data(), sizeof v);
  return v;
}

int32_t TRegistry::ReadBinaryData(const std::string& name, void* buffer, int32_t size) {
  DWORD type;
  std::vector<uint8_t> data;
  if (!QueryValue(name, type, data)) RaiseGetFailed(name);
  // Text and integers are refused; the remaining kinds, not just REG_BINARY, are handed over as
  // raw bytes.
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_DWORD) RaiseWrongType(name);
  int32_t n = data.size() < static_cast<size_t>(size) ? static_cast<int32_t>(data.size()) : size;
  if (n > 0) std::memcpy(buffer, data.data(), n);
  return n;
}

// The common end of the writing methods, so a missing open key and a refusal by the system raise
// the same error.
void TRegistry::PutData(const std::string& name, DWORD type, const void* data, DWORD size) {
  if (!currentKey_ ||
      RegSetValueExA(currentKey_, NameOrNull(name), 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
    RaiseError(ErrorKind::Registry, "Failed to set data for '" + name + "'");
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) { PutData(name, REG_DWORD, &value, 4); }

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  // The size includes the terminator. Zero bytes within value are stored too, but ReadString stops
  // at the first of them.
  PutData(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void TRegistry::WriteFloat(const std::string& name, double value) {
  PutData(name, REG_BINARY, &value, sizeof value);
}

void TRegistry::WriteBinaryData(const std::string& name, const void* data, int32_t size) {
  // A negative size is stored as a value without data.
  PutData(name, REG_BINARY, data, static_cast<DWORD>(size < 0 ? 0 : size));
}

}  // namespace tailrun
