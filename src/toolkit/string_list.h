// TStringList: an ordered list of strings with a sorted flag and a
// duplicates mode, line-wise text, and transfer to and from streams and
// files. Comparisons ignore letter case.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tailrun {

class TStream;

enum TDuplicates : uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class TStringList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Index errors raise "List index out of bounds (%d)".
  const std::string& Get(int index) const;
  // The item keeps its block when the new text fits in it.
  void Put(int index, std::string_view s);
  // Appends (unsorted) or inserts at its place (sorted, where the
  // duplicates mode applies); returns the item's index.
  int Add(const std::string& s);
  void Insert(int index, const std::string& s);
  void Delete(int index);
  void Exchange(int i, int j);
  void Clear() { std::vector<std::string>().swap(items_); }
  // The first item equal to s ignoring case, -1 if none.
  int IndexOf(const std::string& s) const;
  void Sort();
  void AddStrings(const TStringList& other);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  // The duplicates mode as set (0 ignore, 1 accept, 2 error; any other value
  // accepts).
  uint8_t Duplicates() const { return duplicates_; }
  void SetDuplicates(uint8_t mode) { duplicates_ = mode; }

  // Every item followed by CR LF.
  std::string Text() const;
  // Replaces the items by the lines of the text (ended by CR, LF or CR LF).
  void SetText(const std::string& text);

  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  // Case-insensitive comparison of the list.
  static int Compare(const std::string& a, const std::string& b);
  // Where s belongs in the items kept in Compare order (sorted by their
  // owner): after the items equal to it.
  int PositionAfterEqual(const std::string& s) const;

 private:
  // Binary search of a sorted list: true when found; index is the position
  // of the first equal item or where s belongs.
  bool Find(const std::string& s, int& index) const;
  void CheckIndex(int index, size_t limit) const;
  std::vector<std::string> items_;
  bool sorted_ = false;
  uint8_t duplicates_ = dupIgnore;
};

}  // namespace tailrun
