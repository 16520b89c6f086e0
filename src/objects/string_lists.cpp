// String lists (type 74): every selector of the writer and the reader.
#include "objects/string_lists.h"

#include "expr/evaluator.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "objects/streams.h"
#include "runtime/state.h"

namespace tailrun {

namespace {
// Implements the string list selectors, which read their operands from the program's code, act on
// the list found by index and, for the readers, push a result on the evaluator. Split and Join
// serve both a writer, which drops the result, and a reader, which returns it. Separators between
// operands must be skipped exactly where the code holds them, or the next operand is read from the
// wrong place. Loading and saving through streams takes its stream from ReadStreamOperand.
struct StringListObject : ObjectInstance {
  TStringList list;
  uint8_t sortedByte = 0;  // Sorted as written (a rounded Boolean)
};

std::unique_ptr<ObjectInstance> CreateStringList(int32_t) { return std::make_unique<StringListObject>(); }

StringListObject& ObjectOf(const SelectorCall& c) { return InstanceAt<StringListObject>(kObjStringList, c.index); }
TStringList& ListOf(const SelectorCall& c) { return StringListAt(c.index); }

// Split: appends the pieces of text between the separators; a trailing empty
// piece is not appended. Returns the number of pieces appended.
int Split(TStringList& list, const std::string& text, const std::string& separator) {
  // An empty separator would be found at the same place each time, and the loop below would never
  // end.
  if (separator.empty()) return 0;
  int pieces = 0;
  size_t from = 0;
  // "a,,b," split at "," gives "a", an empty piece and "b", so 3 pieces: inner empty pieces are
  // kept.
  for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size()) {
    list.Add(text.substr(from, at - from));
    ++pieces;
  }
  // After a trailing separator from equals the text's size and nothing is added; an empty text
  // likewise gives 0 pieces.
  if (from < text.size()) {
    list.Add(text.substr(from));
    ++pieces;
  }
  return pieces;
}

// The operands of Split: the text, then the separator.
int SplitOperands(TStringList& list) {
  std::string text = ArgText();
  std::string separator = ArgText();
  return Split(list, text, separator);
}

std::string Join(const TStringList& list) {
  int32_t first = ArgTruncated();
  int32_t last = ArgTruncated();
  std::string separator = ArgText();
  // For items a, b, c with first 0, last 9 and separator "-", last becomes 2 and the result is
  // "a-b-c".
  if (last > list.Count() - 1) last = list.Count() - 1;
  // A reversed range gives the single item at last: first 5 and last 2 return item 2, without a
  // separator.
  if (first >= last) return list.Get(last);
  std::string out = list.Get(first);
  for (int32_t i = first + 1; i <= last; ++i) {
    out += separator;
    out += list.Get(i);
    // Tested after each item, so a long join stops early instead of building the whole text first.
    if (out.size() > kMaxTextBytes) RaiseTextTooLong("a joined text");
  }
  return out;
}
}  // namespace

extern const ObjectFamilyHooks kStringListHooks{.create = CreateStringList};

TStringList& StringListAt(int32_t index) { return InstanceAt<StringListObject>(kObjStringList, index).list; }

// A mode outside 0 (ignore) .. 2 (error) leaves the mode as it was.
void SlWriteDuplicates(const SelectorCall& c) {
  int32_t mode = ArgRounded();
  if (mode >= dupIgnore && mode <= dupError) ListOf(c).SetDuplicates(static_cast<uint8_t>(mode));
}
void SlWriteSorted(const SelectorCall& c) {
  uint8_t on = ArgRoundedBoolean();
  StringListObject& o = ObjectOf(c);
  // The list itself holds only on or off, so the written byte is kept beside it; SlReadSorted
  // hands both to RoundedBooleanRead.
  o.sortedByte = on;
  o.list.SetSorted(on != 0);
}

void SlWriteClear(const SelectorCall& c) {
  SkipSeparator();
  ListOf(c).Clear();
}

void SlWriteAddItems(const SelectorCall& c) {
  TStringList& list = ListOf(c);
  ReadItemList([&] { list.Add(ArgText()); });
}

void SlWriteDelItems(const SelectorCall& c) {
  TStringList& list = ListOf(c);
  // Counts the operands handled, to allow for items that have moved down. Ascending indexes can
  // thus name items as they stood before the call: 2 and 5 delete at 2 and then at 4. It goes up
  // after a failed delete as well.
  int32_t k = 0;
  ReadItemList([&] {
    // In 64 bits: an index far below the list stays outside it.
    int64_t at = int64_t{ArgRounded()} - k;
    try {
      // Below this bound the cast would wrap to a different index, so the delete is skipped.
      if (at >= INT32_MIN) list.Delete(static_cast<int32_t>(at));
    } catch (const RuntimeError&) {
      // an index outside the list deletes nothing
    }
    ++k;
  });
}

void SlWriteExchange(const SelectorCall& c) {
  SkipSeparator();
  int32_t i = ArgRounded();
  SkipSeparator();
  int32_t j = ArgRounded();
  SkipSeparator();
  ListOf(c).Exchange(i, j);
}

void SlWriteDiscard(const SelectorCall&) {
  double n;
  std::string s;
  // Evaluates an expression of either kind only to move past it in the code; the list is not even
  // looked up.
  ExpressionEvaluator(n, s);
}

void SlWriteInsert(const SelectorCall& c) {
  SkipSeparator();
  int32_t index = ArgRounded();
  SkipSeparator();
  std::string s = ArgText();
  SkipSeparator();
  ListOf(c).Insert(index, s);
}

void SlWriteSort(const SelectorCall& c) {
  SkipSeparator();
  ListOf(c).Sort();
}

void SlWriteItem(const SelectorCall& c) {
  int32_t index = ArgRounded();
  // Must outlive the view, which may point into it.
  std::string held;
  const std::string_view s = ArgTextView(held);
  ListOf(c).Put(index, s);
}

void SlWriteText(const SelectorCall& c) { ListOf(c).SetText(ArgText()); }

void SlWriteLoadFromFile(const SelectorCall& c) {
  SkipSeparator();
  std::string path = ArgText();
  SkipSeparator();
  ListOf(c).LoadFromFile(path);
}

void SlWriteSaveToFile(const SelectorCall& c) {
  SkipSeparator();
  std::string path = ArgText();
  SkipSeparator();
  ListOf(c).SaveToFile(path);
}

void SlWriteLoadFromStream(const SelectorCall& c) {
  // For an operand that is not a stream nothing is loaded, but its code has been consumed.
  if (TStream* s = ReadStreamOperand()) ListOf(c).LoadFromStream(*s);
}

void SlWriteSaveToStream(const SelectorCall& c) {
  if (TStream* s = ReadStreamOperand()) ListOf(c).SaveToStream(*s);
}

void SlWriteAddStrings(const SelectorCall& c) {
  ObjectRef source = ReadReferenceArgument(true);
  SkipSeparator();
  // Unlike a wrong stream operand, which is passed over, a wrong type here stops with an error.
  if (source.type != kObjStringList)
    RaiseDamaged("AddStrings takes a string list, not " + ObjectTypeName(source.type));
  ListOf(c).AddStrings(StringListAt(source.index));
}

// The pieces are added after the items already in the list; the count is dropped.
void SlWriteSplit(const SelectorCall& c) { SplitOperands(ListOf(c)); }
// The text is dropped, but the operands are still consumed and errors in joining still reach the
// program.
void SlWriteJoin(const SelectorCall& c) { Join(ListOf(c)); }

void SlReadDuplicates(const SelectorCall& c, Eval& e) { e.PushNum(ListOf(c).Duplicates()); }
void SlReadItemCount(const SelectorCall& c, Eval& e) { e.PushNum(ListOf(c).Count()); }
void SlReadSorted(const SelectorCall& c, Eval& e) {
  const StringListObject& o = ObjectOf(c);
  e.PushNum(RoundedBooleanRead(o.list.Sorted(), o.sortedByte));
}
void SlReadIndexOf(const SelectorCall& c, Eval& e) {
  std::string s = ArgText();
  e.PushNum(ListOf(c).IndexOf(s));
}
void SlReadItem(const SelectorCall& c, Eval& e) {
  int32_t index = ArgRounded();
  e.PushStr(ListOf(c).Get(index));
}
void SlReadText(const SelectorCall& c, Eval& e) { e.PushStr(ListOf(c).Text()); }
void SlReadSplit(const SelectorCall& c, Eval& e) {
  int n = SplitOperands(ListOf(c));
  e.PushNum(n);
}
void SlReadJoin(const SelectorCall& c, Eval& e) {
  std::string s = Join(ListOf(c));
  e.PushStr(std::move(s));
}

}  // namespace tailrun
