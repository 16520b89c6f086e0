#include "toolkit/string_list.h"

#include <algorithm>

#include "runtime/errors.h"
#include "runtime/fuzzing.h"
#include "runtime/storage.h"
#include "toolkit/streams.h"

namespace tailrun {

namespace {
[[noreturn]] void RaiseSortedList() { RaiseError(ErrorKind::ListIndex, "Operation not allowed on sorted list"); }

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Work over every item of a list: in the fuzzing build it counts as one
// statement per 256 items visited, so that a run repeating it on a list
// that grows (a recursion that inserts, sorts and searches at every level)
// ends within its budget.
inline void ChargeItems(size_t visits) {
#ifdef TAILRUN_FUZZING
  if (visits >= 256) fuzzing::ChargeSteps(static_cast<int32_t>(std::min<size_t>(visits >> 8, INT32_MAX)));
#else
  (void)visits;
#endif
}
}  // namespace

int TStringList::Compare(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Lower(static_cast<unsigned char>(a[i])), y = Lower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When the common part is equal the shorter string comes first: "ab" against "ABC" gives -1.
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// limit is exclusive. Insert passes the count plus one, so that its index may also be the end.
void TStringList::CheckIndex(int index, size_t limit) const {
  if (index < 0 || static_cast<size_t>(index) >= limit) RaiseListIndex(index);
}

const std::string& TStringList::Get(int index) const {
  CheckIndex(index, items_.size());
  return items_[static_cast<size_t>(index)];
}

void TStringList::Put(int index, std::string_view s) {
  if (sorted_) RaiseSortedList();
  CheckIndex(index, items_.size());
  items_[static_cast<size_t>(index)].assign(s.data(), s.size());
}

int TStringList::PositionAfterEqual(const std::string& s) const {
  // For the items a, B, b, c and the string "b" this gives 3, while Find gives 1, the first equal
  // item.
  auto it = std::upper_bound(items_.begin(), items_.end(), s,
                             [](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
  return static_cast<int>(it - items_.begin());
}

bool TStringList::Find(const std::string& s, int& index) const {
  // The items must be in Compare order. index is set on failure too, and Add uses it as the place
  // to insert.
  auto it = std::lower_bound(items_.begin(), items_.end(), s,
                             [](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
  index = static_cast<int>(it - items_.begin());
  return it != items_.end() && Compare(*it, s) == 0;
}

int TStringList::Add(const std::string& s) {
  if (items_.size() >= kMaxListEntries) RaiseOutOfMemory("a string list would exceed its limit");
  if (!sorted_) {
    items_.push_back(s);
    return Count() - 1;
  }
  int index;
  // The duplicates mode matters only in this sorted branch. A duplicate that is accepted goes in
  // front of its equals, since Find points at the first.
  if (Find(s, index)) {
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) RaiseError(ErrorKind::ListIndex, "String list does not allow duplicates");
  }
  items_.insert(items_.begin() + index, s);
  return index;
}

void TStringList::Insert(int index, const std::string& s) {
  if (sorted_) RaiseSortedList();
  CheckIndex(index, items_.size() + 1);
  if (items_.size() >= kMaxListEntries) RaiseOutOfMemory("a string list would exceed its limit");
  items_.insert(items_.begin() + index, s);
}

void TStringList::Delete(int index) {
  CheckIndex(index, items_.size());
  // Removing an item cannot disturb the order, so a sorted list allows it.
  items_.erase(items_.begin() + index);
}

void TStringList::Exchange(int i, int j) {
  CheckIndex(i, items_.size());
  CheckIndex(j, items_.size());
  std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
}

int TStringList::IndexOf(const std::string& s) const {
  if (sorted_) {
    int index;
    return Find(s, index) ? index : -1;
  }
  ChargeItems(items_.size());
  for (size_t i = 0; i < items_.size(); ++i)
    if (Compare(items_[i], s) == 0) return static_cast<int>(i);
  return -1;
}

void TStringList::Sort() {
  // A sorted list is kept in order already.
  if (sorted_ || items_.size() < 2) return;
  ChargeItems(items_.size() * 16);  // about n log n comparisons
  std::stable_sort(items_.begin(), items_.end(),
                   [](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  // Must come before the flag is set, because Sort returns at once on a sorted list. Duplicates
  // already present stay.
  if (sorted) Sort();
  sorted_ = sorted;
}

void TStringList::AddStrings(const TStringList& other) {
  std::vector<std::string> copy = other.items_;  // the list may be this one
  ChargeItems(copy.size());
  for (const std::string& s : copy) Add(s);
}

std::string TStringList::Text() const {
  size_t n = 0;
  for (const std::string& s : items_) n += s.size() + 2;
  if (n > kMaxTextBytes) RaiseTextTooLong("the text of a string list");
  ChargeItems(items_.size());
  std::string out;
  out.reserve(n);
  for (const std::string& s : items_) {
    out += s;
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(const std::string& text) {
  Clear();
  size_t p = 0;
  const size_t n = text.size();
  while (p < n) {
    size_t start = p;
    while (p < n && text[p] != '\r' && text[p] != '\n') ++p;
    Add(text.substr(start, p - start));
    // Taking CR and then LF treats the pair as one line end: "a\r\n\nb" gives "a", "" and "b". A
    // line end at the very end adds no empty item.
    if (p < n && text[p] == '\r') ++p;
    if (p < n && text[p] == '\n') ++p;
  }
}

void TStringList::LoadFromStream(TStream& stream) {
  int64_t size = stream.Size() - stream.Position();
  if (size < 0) size = 0;
  if (static_cast<uint64_t>(size) > kMaxTextBytes) RaiseTextTooLong("the text of a string list");
  std::string s(static_cast<size_t>(size), '\0');
  // Read may deliver less than asked, so the string is cut to what arrived. The old items are
  // replaced only after this.
  s.resize(static_cast<size_t>(stream.Read(s.data(), size)));
  SetText(s);
}

void TStringList::SaveToStream(TStream& stream) const {
  std::string s = Text();
  stream.WriteBuffer(s.data(), static_cast<int64_t>(s.size()));
}

void TStringList::LoadFromFile(const std::string& path) {
  TFileStream f(path, 0);
  LoadFromStream(f);
}

void TStringList::SaveToFile(const std::string& path) const {
  TFileStream f(path, kCreateMode);
  SaveToStream(f);
}

}  // namespace tailrun
