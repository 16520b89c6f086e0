// TRegistry: access to the Windows registry through advapi32. One object
// holds a root key, the key it has open and that key's path. Key paths that
// begin with a backslash are taken from the root key, others from the open
// key (or from the root key when none is open).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tailrun {

// The kinds of value data, in the toolkit's order.
enum class TRegDataType : int32_t { rdUnknown = 0, rdString = 1, rdExpandString = 2, rdInteger = 3, rdBinary = 4 };

class TRegistry {
 public:
  TRegistry() = default;
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return rootKey_; }
  // Closes the open key and takes the new root.
  void SetRootKey(HKEY key);
  HKEY CurrentKey() const { return currentKey_; }
  const std::string& CurrentPath() const { return currentPath_; }

  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey();
  bool CreateKey(const std::string& key);
  // Deletes the key with all its subkeys.
  bool DeleteKey(const std::string& key);
  bool DeleteValue(const std::string& name);
  bool KeyExists(const std::string& key);
  bool ValueExists(const std::string& name);
  bool HasSubKeys();
  void GetKeyNames(std::vector<std::string>& names);
  void GetValueNames(std::vector<std::string>& names);
  // Copies the key with its subkeys and values; deletes the old one if asked.
  void MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld);
  void RenameValue(const std::string& oldName, const std::string& newName);
  // Replaces the root key by the same key of another computer's registry.
  bool RegistryConnect(const std::string& computer);

  // The size of a value's data in bytes, -1 when there is no such value.
  int32_t GetDataSize(const std::string& name);
  TRegDataType GetDataType(const std::string& name);

  // Reads raise ERegistryException when the value is missing or of another
  // kind (a missing string reads as empty).
  int32_t ReadInteger(const std::string& name);
  std::string ReadString(const std::string& name);
  double ReadFloat(const std::string& name);
  // Reads up to size bytes of a binary value; returns the count read.
  int32_t ReadBinaryData(const std::string& name, void* buffer, int32_t size);

  // Writes raise ERegistryException when the system refuses them (no key
  // open, for instance).
  void WriteInteger(const std::string& name, int32_t value);
  void WriteString(const std::string& name, const std::string& value);
  void WriteFloat(const std::string& name, double value);
  void WriteBinaryData(const std::string& name, const void* data, int32_t size);

 private:
  // The key a path starts from, and the path without its leading backslash.
  HKEY BaseKey(bool relative) const;
  static bool IsRelative(const std::string& key) { return key.empty() || key[0] != '\\'; }
  static std::string StripLeading(const std::string& key) { return IsRelative(key) ? key : key.substr(1); }
  bool QueryValue(const std::string& name, DWORD& type, std::vector<uint8_t>& data);
  void PutData(const std::string& name, DWORD type, const void* data, DWORD size);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  bool closeRootKey_ = false;  // the root came from RegistryConnect
  HKEY currentKey_ = nullptr;
  std::string currentPath_;
};

}  // namespace tailrun
