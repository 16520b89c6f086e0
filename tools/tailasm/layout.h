// Operand layouts: the layout strings of the encoding tables parsed into a
// small tree, and the walks over them. A walk is written once against the
// Walker interface; the assembler's walker reads operands from text and emits
// bytes, the disassembler's walker reads bytes and prints text, and the test
// generator's walker invents valid operands. The rules of the special
// layouts (@name) live here, in one place, for all three.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tailasm {

struct Row;

enum class Op {
  Byte,     // b
  Word,     // w
  Dword,    // d
  Jump,     // J
  Addr,     // A
  Expr,     // E
  Subs,     // S
  Dims,     // D
  Marker,   // m
  Count,    // N
  Args,     // R
  Guard,    // m(X) and m(X|Y)
  Repeat,   // *(X)
  Special,  // @name
  Unknown,  // ?
};

struct LayoutItem {
  Op op = Op::Byte;
  std::vector<LayoutItem> then;       // Guard: X; Repeat: X
  std::vector<LayoutItem> otherwise;  // Guard: Y
  std::string special;                // Special: the name after '@'
};

struct Layout {
  std::vector<LayoutItem> items;
  std::string error;  // empty when the layout string was understood
};

// Parses a layout string such as "b w S E" or "m(E m(E)|E)".
Layout ParseLayout(std::string_view text);

// The names of the special layouts this tool knows.
bool IsKnownSpecial(std::string_view name);

// True when every item is an E (a layout that the infix form can call with
// one expression per argument). Counts them into *count.
bool IsExpressionList(const Layout& layout, int* count);

// One side of a walk. Every method consumes (or produces) one operand and
// returns its value where the walk needs it to decide what follows.
class Walker {
 public:
  virtual ~Walker() = default;
  // Set by Unknown: the walk stops there.
  bool stopped = false;
  virtual int Byte() = 0;       // 0..255
  // A byte that holds a type code (object types have mnemonics).
  virtual int TypeCode() { return Byte(); }
  virtual int Word() = 0;       // signed 16-bit
  virtual int UWord() = 0;      // unsigned 16-bit
  virtual int64_t Dword() = 0;  // signed 32-bit
  virtual int Marker() = 0;     // a bare marker byte
  virtual void Float32() = 0;
  virtual void Float64() = 0;
  virtual void Text16() = 0;    // uint16 length, then that many bytes
  virtual void Jump() = 0;
  virtual void Addr() = 0;
  virtual void Expr() = 0;
  virtual void Dims() = 0;
  // N: returns a handle that Args receives (the count, or where it goes).
  virtual int Count() = 0;
  // R: walks the arguments with WalkArgument.
  virtual void Args(int countHandle) = 0;
  // Kind byte of one argument.
  virtual int ArgKind() = 0;
  // Marker of m(X) / m(X|Y); 11 means X is absent.
  virtual int Guard() = 0;
  // *(X): Open once, then Next before each item; Next returns false at the end.
  virtual void RepeatOpen() = 0;
  virtual bool RepeatNext(int index) = 0;
  // The operands from here on are not described (whole: the layout is
  // entirely unknown, "?"); the walk stops.
  void Unknown(bool whole) {
    OnUnknown(whole);
    stopped = true;
  }
  // The function code of a built-in; returns it.
  virtual int BuiltinCode() = 0;
  // The selector byte of an object of `type` (reader: in an expression,
  // else in a statement); returns it.
  virtual int Selector(int type, bool reader) { return Byte(); }
  // A list of a count known from an earlier operand: Open, then Next before
  // item index, then Close.
  virtual void ListOpen() = 0;
  virtual void ListNext(int index) = 0;
  virtual void ListClose() = 0;
  // The kind byte of one library-call argument; general: the general form,
  // where kinds 30 and above carry a record or object number.
  virtual int LibraryArgKind(bool general) = 0;
  // Around the operands of a built-in's row (type -1) or a selector's row.
  virtual void BeginRow(const Row& row, int type, int selector, bool reader) {}
  virtual void EndRow() {}

 protected:
  virtual void OnUnknown(bool whole) = 0;
};

inline constexpr int kAbsentMarker = 11;

// Walks a parsed layout.
void WalkLayout(Walker& w, const Layout& layout);
void WalkItems(Walker& w, const std::vector<LayoutItem>& items);
// One argument of an R list.
void WalkArgument(Walker& w);
// S: count byte, then max(1, count) expressions.
void WalkSubscripts(Walker& w);
// The selector byte of an object of `type`, then the operands of its row.
void WalkSelector(Walker& w, int type, bool reader);

// Kinds of call arguments and parameters.
inline bool IsReferenceKind(int kind) { return kind == 9 || kind >= 13; }

// Library calls: the count byte selects the form and gives the number of
// arguments (0..2 short form; 3..200 general; 201..255 general with 255 - C).
inline bool IsGeneralLibraryCount(int count) { return count > 2; }
inline int LibraryArgCount(int count) { return count <= 200 ? count : 255 - count; }
inline bool IsLibraryReferenceKind(int kind, bool general) { return general && kind >= 30; }

}  // namespace tailasm
