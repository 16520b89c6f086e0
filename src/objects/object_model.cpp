// The object model: the type-code table, the registries, declarations,
// object arrays and the dispatch of selectors to the families' rows.
#include "objects/object_model.h"

#include <cmath>

#include "expr/evaluator.h"
#include "objects/item_list.h"
#include "runtime/errors.h"
#include "runtime/fuzzing.h"
#include "runtime/numeric.h"
#include "runtime/reset_registry.h"
#include "runtime/state.h"
#include "runtime/storage.h"

// The runtime's dispatch: families that this build lacks are left out.
#define TAILRUN_OBJECT_DISPATCH 1

namespace tailrun {

// The families' handlers and hooks, declared from their rows.
#define FAMILY(type, hooks, font) extern const ObjectFamilyHooks hooks;
// The same rows are expanded twice more below with other macro bodies. As a macro cannot be
// redefined with a different body, families.def has to undefine them at its end. In this pass each
// row only declares its handler.
#define WRITER(type, selector, name, layout, handler) void handler(const SelectorCall&);
#define READER(type, selector, name, layout, handler) void handler(const SelectorCall&, Eval&);
// An event row names no handler of its own, because WriteEventRow serves them all.
#define EVENT(type, selector, name, kind)
// Font handlers take the font itself, not the call, so one handler can serve the font object and
// the fonts of controls alike.
#define FONT_WRITER(type, selector, name, layout, handler) void handler(TFont&);
#define FONT_READER(type, selector, name, layout, handler) void handler(TFont&, Eval&);
#include "objects/families.def"

ObjectState gObjects;

namespace {

#ifdef TAILRUN_FUZZING
// The smaller bound of 4096 instances keeps a fuzzing run short; the normal bound is 1048576.
constexpr size_t kMaxObjects = size_t(1) << 12;
#else
constexpr size_t kMaxObjects = size_t(1) << 20;  // instances of one type
#endif

// The generic handlers of EVENT and font rows.
void WriteEventRow(const SelectorCall& c);
// Declared ahead because the rows table takes the addresses of these functions before their bodies
// appear.
void WriteFontRow(const SelectorCall& c);
void ReadFontRow(const SelectorCall& c, Eval& e);

// One flat table for all families. A row has either a write or a read function, so a selector that
// can do both takes two rows. Event rows carry the event kind, and font rows carry the font
// handler that the generic function calls.
const SelectorRow kRows[] = {
#define WRITER(type, selector, name, layout, handler) {type, selector, name, layout, handler, nullptr},
#define READER(type, selector, name, layout, handler) {type, selector, name, layout, nullptr, handler},
#define EVENT(type, selector, name, kind) \
  {type, selector, name, "A", WriteEventRow, nullptr, static_cast<uint8_t>(EventKind::kind)},
#define FONT_WRITER(type, selector, name, layout, handler) \
  {type, selector, name, layout, WriteFontRow, nullptr, kNoEvent, handler, nullptr},
#define FONT_READER(type, selector, name, layout, handler) \
  {type, selector, name, layout, nullptr, ReadFontRow, kNoEvent, nullptr, handler},
#include "objects/families.def"
};

struct FamilyDef {
  uint8_t type;
  const ObjectFamilyHooks* hooks;
  bool font;
};
const FamilyDef kFamilies[] = {
#define FAMILY(type, hooks, font) {type, &hooks, font != 0},
#include "objects/families.def"
};

// A selector byte indexes these arrays directly, and null means that the type has no such
// selector. The pointers are borrowed from the static rows and from the font sub-rows and are not
// owned.
struct TypeDispatch {
  const ObjectFamilyHooks* hooks = nullptr;
  bool font = false;
  std::array<const SelectorRow*, 256> writers{};
  std::array<const SelectorRow*, 256> readers{};
};

// A row of the font object's own meanings (font selector k, 0..13).
bool IsFontRow(const SelectorRow& row) { return row.type == kObjFont && (row.fontWrite || row.fontRead); }

struct Tables {
  // 256 entries cover each value of a type byte, so lookups by type need no range test. A null
  // dispatch entry means that the type has no family.
  ObjectTypeInfo info[256];
  std::unique_ptr<TypeDispatch> dispatch[256];
  // The font sub-selector rows of the types with a font: the font type's
  // rows, under 200 + their selector.
  std::vector<SelectorRow> fontSubRows;

  // The order of the steps matters: type information, then one dispatch entry per family, then the
  // font sub-rows, and the rows are entered last because Enter drops a row whose type has no
  // dispatch entry.
  Tables() {
#define OBJECT_TYPE(code, name, mnemonic, arrays, storage) info[code] = {mnemonic, arrays != 0, ObjectStorage::storage, false};
// Has to come after the OBJECT_TYPE line of the same code, since that line assigns the whole entry
// and would wipe the flag.
#define UNDECLARED(code) info[code].undeclared = true;
#include "objects/object_types.def"
    for (const FamilyDef& f : kFamilies) {
      auto d = std::make_unique<TypeDispatch>();
      d->hooks = f.hooks;
      d->font = f.font;
      dispatch[f.type] = std::move(d);
    }
    size_t fontFamilies = 0, fontRows = 0;
    for (const FamilyDef& f : kFamilies) fontFamilies += f.font ? 1 : 0;
    for (const SelectorRow& row : kRows) fontRows += IsFontRow(row) ? 1 : 0;
    // Each family with a font gets its own copy of each font row, so two such families and 28 font
    // rows would need exactly 56 places.
    fontSubRows.reserve(fontFamilies * fontRows);  // the rows stay where they are
    for (const FamilyDef& f : kFamilies) {
      if (!f.font) continue;
      for (const SelectorRow& row : kRows) {
        if (!IsFontRow(row)) continue;
        SelectorRow sub = row;
        sub.type = f.type;
        // Font selector 3 becomes sub-selector 203 of the control's type. With font selectors up
        // to 13 the highest is 213, which still fits the byte.
        sub.selector = static_cast<uint8_t>(kFontSubSelectorBase + row.selector);
        fontSubRows.push_back(sub);
      }
    }
    for (const SelectorRow& row : kRows) Enter(row);
    // Pointers into the vector are taken only now that it is complete; a row added later could
    // move the others and leave the pointers dangling. Entered after the plain rows, a font
    // sub-row also replaces a family row with the same selector.
    for (const SelectorRow& row : fontSubRows) Enter(row);
  }

  void Enter(const SelectorRow& row) {
    TypeDispatch* d = dispatch[row.type].get();
    if (!d) return;  // a row without its FAMILY line is never reached
    if (row.write) d->writers[row.selector] = &row;
    if (row.read) d->readers[row.selector] = &row;
  }
};

// The tables are built at the first call and stay unchanged afterwards, so references and row
// pointers taken from them remain good.
const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

inline const TypeDispatch* DispatchOf(uint8_t type) { return GetTables().dispatch[type].get(); }

[[noreturn]] void RaiseNoObject(uint8_t type, int64_t index, size_t count) {
  RaiseDamaged(ObjectTypeName(type) + " object " + std::to_string(index) + " does not exist (" +
               std::to_string(count) + " declared)");
}

[[noreturn]] void RaiseArrayId(uint8_t type, int64_t array, const char* what) {
  RaiseDamaged(ObjectTypeName(type) + " object array " + std::to_string(array) + " " + what);
}

void AppendInstance(uint8_t type, const ObjectFamilyHooks& hooks) {
  ObjectRegistry& reg = gObjects.registries[type];
  // Tested before anything is created, so a refused declaration leaves the registry's list as it
  // was.
  if (reg.list.size() >= kMaxObjects)
    RaiseOutOfMemory(ObjectTypeName(type) + " objects would exceed " + std::to_string(kMaxObjects));
#ifdef TAILRUN_FUZZING
  // A declaration of many objects is long work inside one statement (each
  // can be a window): every instance counts as a statement.
  fuzzing::ChargeSteps(1);
#endif
  // The current size is the index of the new instance, which is what lets a family store it as
  // Tag. The instance joins the list only after `create` returns, so `create` cannot look itself
  // up by that index.
  int32_t index = static_cast<int32_t>(reg.list.size());
  // A family without a create hook still gets a plain instance, so that its indexes count as
  // existing.
  reg.list.push_back(hooks.create ? hooks.create(index) : std::make_unique<ObjectInstance>());
}

// Fills the list up to and including n: declaring 3 in an empty registry creates 0, 1, 2 and 3. An
// n that is negative or already present creates nothing.
void DeclareSingle(uint8_t type, int16_t n, const ObjectFamilyHooks& hooks) {
  ObjectRegistry& reg = gObjects.registries[type];
  while (static_cast<int64_t>(reg.list.size()) <= n) AppendInstance(type, hooks);
}

void DeclareArray(uint8_t type, int16_t a, const DimensionList& dims, const ObjectFamilyHooks& hooks) {
  if (a < 0 || a >= kObjectTableSize) RaiseArrayId(type, a, "outside the table (0..50)");
  ObjectRegistry& reg = gObjects.registries[type];
  const double total = std::nearbyint(dims.total);
  // Written as a negated comparison so that a total that is not a number is refused too.
  if (!(total < static_cast<double>(kMaxObjects)))
    RaiseOutOfMemory(ObjectTypeName(type) + " array of " + std::to_string(dims.total) + " elements");
  // A repeated declaration replaces the descriptor only. The elements of the earlier one stay in
  // the list, and the new elements are appended behind them.
  reg.arrays[a] = std::make_unique<ObjectArrayDescriptor>();
  ObjectArrayDescriptor& d = *reg.arrays[a];
  while (reg.list.size() < kObjectTableSize) AppendInstance(type, hooks);
  // The places 0..50 are filled first and remain for single objects, so the first array of a type
  // with no further objects has base 51.
  d.base = static_cast<int32_t>(reg.list.size());
  for (int k = 0; k < kMaxDims; ++k) {
    d.bias[k] = dims.lowerAdjust[k];
    d.mult[k] = dims.multiplier[k];
  }
  // A negative total leaves a valid descriptor that has no elements of its own.
  if (total < 0) return;
  const int64_t n = static_cast<int64_t>(total);
  // The total acts as the highest offset, so the loop includes it: a total of 9 creates 10
  // instances.
  for (int64_t i = 0; i <= n; ++i) AppendInstance(type, hooks);
}

// Checks the index of a statement or read that reaches a row.
inline void CheckIndex(uint8_t type, int32_t index) {
  switch (GetTables().info[type].storage) {
    case ObjectStorage::List: {
      const size_t count = gObjects.registries[type].list.size();
      if (index < 0 || static_cast<size_t>(index) >= count) RaiseNoObject(type, index, count);
      break;
    }
    case ObjectStorage::Table: CheckTableIndex(type, index); break;
    // Other kinds of storage have no index to test here, so whatever index was given goes on to
    // the handler.
    default: break;
  }
}

TFont& FontOf(uint8_t type, int32_t index) {
  const TypeDispatch* d = DispatchOf(type);
  // Three cases end in the same error: no family, a family without the font hook, and a hook that
  // returns null.
  TFont* f = d && d->hooks->fontOf ? d->hooks->fontOf(index) : nullptr;
  if (!f) RaiseDamaged(ObjectTypeName(type) + " has no font");
  return *f;
}

[[maybe_unused]] void WriteFontRow(const SelectorCall& c) { c.row->fontWrite(FontOf(c.type, c.index)); }
[[maybe_unused]] void ReadFontRow(const SelectorCall& c, Eval& e) { c.row->fontRead(FontOf(c.type, c.index), e); }

// An EVENT row: the handler position into the object's slot for the row's
// event, and the component's event connected to its dispatcher.
[[maybe_unused]] void WriteEventRow(const SelectorCall& c) {
  // The operand is read before the object is looked up.
  const int32_t position = ReadHandlerPosition();
  EventInstance* e = ObjectAt(c.type, c.index).Events();
  if (!e) RaiseDamaged(ObjectTypeName(c.type) + " has no events");
  const auto kind = static_cast<EventKind>(c.row->event);
  // The slot is filled before the event is connected, so an event that arrives from then on
  // already finds its handler position.
  e->Handler(kind) = position;
  e->Connect(kind);
}

}  // namespace

const ObjectTypeInfo& TypeInfo(uint8_t type) { return GetTables().info[type]; }

// Makes a readable name for messages: a mnemonic LIST_BOX with code 39 would give "LIST BOX (type
// 39)". A code without a mnemonic is called "object".
std::string ObjectTypeName(uint8_t type) {
  const ObjectTypeInfo& info = TypeInfo(type);
  std::string name = info.mnemonic ? info.mnemonic : "object";
  for (char& c : name)
    if (c == '_') c = ' ';
  return name + " (type " + std::to_string(type) + ")";
}

void RaiseTypeUnavailable(uint8_t type) {
  RaiseUnsupported("objects of type " + std::to_string(type) + " are not available in this build");
}

bool HasFamily(uint8_t type) { return DispatchOf(type) != nullptr; }

// Null stands both for a type without a family and for an unknown selector; HasFamily tells the
// two apart.
const SelectorRow* WriterRow(uint8_t type, uint8_t selector) {
  const TypeDispatch* d = DispatchOf(type);
  return d ? d->writers[selector] : nullptr;
}

const SelectorRow* ReaderRow(uint8_t type, uint8_t selector) {
  const TypeDispatch* d = DispatchOf(type);
  return d ? d->readers[selector] : nullptr;
}

void ResetObjects() {
  for (ObjectRegistry& reg : gObjects.registries) {
    // Later instances may refer to earlier ones (a control to its parent):
    // release in reverse order of creation.
    while (!reg.list.empty()) reg.list.pop_back();
    // Swapping with an empty vector gives the memory back, which removing the elements alone would
    // not do.
    std::vector<std::unique_ptr<ObjectInstance>>().swap(reg.list);
    for (auto& a : reg.arrays) a.reset();
  }
  for (auto& m : gObjects.mainMenuTable) m.reset();
  for (auto& f : gObjects.fileStreamTable) f.reset();
  gObjects.picture = PictureTransfer{};
  gTransferBuffer.fill(0);
  // The family hooks run last, when the registries are already empty, so a reset hook must not
  // look up instances.
  for (const FamilyDef& f : kFamilies)
    if (f.hooks->reset) f.hooks->reset();
}

namespace {
// Nothing reads this constant; constructing it hands ResetObjects to the reset registry for the
// Instances stage.
const StateReset kObjectsReset(ResetStage::Instances, ResetObjects);
}  // namespace

// The list holds pointers, so the returned reference stays good while the list grows, until the
// objects are reset.
ObjectInstance& ObjectAt(uint8_t type, int32_t index) {
  std::vector<std::unique_ptr<ObjectInstance>>& list = gObjects.registries[type].list;
  if (index < 0 || static_cast<size_t>(index) >= list.size()) RaiseNoObject(type, index, list.size());
  return *list[static_cast<size_t>(index)];
}

size_t ObjectCount(uint8_t type) { return gObjects.registries[type].list.size(); }

// Returns the index it was given, so that the test can stand directly inside a subscript.
int32_t CheckTableIndex(uint8_t type, int32_t index) {
  if (index < 0 || index >= kObjectTableSize)
    RaiseDamaged(ObjectTypeName(type) + " index " + std::to_string(index) + " outside its table (0..50)");
  return index;
}

ObjectInstance& ObjectLookup(uint8_t type, int32_t index) {
  // Only types kept in a registry list can be named by an operand; table types live elsewhere and
  // would be looked up in the wrong place.
  if (TypeInfo(type).storage != ObjectStorage::List || !HasFamily(type))
    RaiseDamaged("an object operand of " + ObjectTypeName(type) + " is not valid here");
  return ObjectAt(type, index);
}

void DeclareObject(uint8_t type, const DimensionList* dims) {
  const ObjectTypeInfo& info = TypeInfo(type);
  // Such types return before any byte is read, so their declarations must carry no id.
  if (info.undeclared || info.storage == ObjectStorage::Single) return;
  // The id is consumed before the type is judged, so a code without a mnemonic is skipped in step
  // with the program.
  const int16_t id = rt.code.I16();
  if (!info.mnemonic) return;
  const TypeDispatch* d = DispatchOf(type);
  if (!d) RaiseTypeUnavailable(type);
  switch (info.storage) {
    case ObjectStorage::List:
      // With dimensions, a type that has no arrays is passed over without an error.
      if (!dims) DeclareSingle(type, id, *d->hooks);
      else if (info.arrays) DeclareArray(type, id, *dims, *d->hooks);
      break;
    case ObjectStorage::Table:
      if (!dims && d->hooks->declare) d->hooks->declare(static_cast<int16_t>(CheckTableIndex(type, id)));
      break;
    default:
      break;
  }
}

int32_t ObjectArrayIndex(uint8_t type, int16_t array) {
  double subs[kMaxDims];
  // The subscripts are read before any test, so the code position is past them even when the type
  // is then ignored.
  const int n = ReadSubscripts(subs);
  const ObjectTypeInfo& info = TypeInfo(type);
  if (!info.mnemonic) return 0;  // the writer and reader ignore such codes
  if (!HasFamily(type)) RaiseTypeUnavailable(type);
  if (!info.arrays) RaiseArrayId(type, array, "names nothing: the type has no arrays");
  if (array < 0 || array >= kObjectTableSize) RaiseArrayId(type, array, "outside the table (0..50)");
  const ObjectArrayDescriptor* d = gObjects.registries[type].arrays[array].get();
  if (!d) RaiseArrayId(type, array, "is not declared");
  double acc = 0;
  // Each subscript but the last is scaled by the multiplier of the next dimension. With base 51,
  // no bias, a second multiplier of 4 and subscripts (2, 3) the index is 51 + 2 * 4 + 3 = 62.
  for (int k = 0; k < n - 1; ++k) acc += (d->bias[k] + subs[k]) * d->mult[k + 1];
  return Round32(static_cast<double>(d->base) + acc + (d->bias[n - 1] + subs[n - 1]));
}

void PropertyWriter(uint8_t type, int32_t index, uint8_t selector) {
  const TypeDispatch* d = DispatchOf(type);
  if (!d) {
    // A named type without a family is an error, while an unnamed code is ignored. An unknown
    // selector of a known type is ignored as well, before its index is tested.
    if (TypeInfo(type).mnemonic) RaiseTypeUnavailable(type);
    return;
  }
  if (const SelectorRow* row = d->writers[selector]) {
    CheckIndex(type, index);
    row->write(SelectorCall{type, index, selector, row});
  }
}

// For callers that already hold the row and so save the lookup. The row must come from WriterRow,
// since a reader's row has no write function.
void RunWriterRow(const SelectorRow& row, uint8_t type, int32_t index, uint8_t selector) {
  CheckIndex(type, index);
  row.write(SelectorCall{type, index, selector, &row});
}

void RunReaderRow(const SelectorRow& row, uint8_t type, int32_t index, uint8_t selector, Eval& e) {
  CheckIndex(type, index);
  row.read(SelectorCall{type, index, selector, &row}, e);
}

void PropertyReader(uint8_t type, int32_t index, uint8_t selector, Eval& e) {
  const TypeDispatch* d = DispatchOf(type);
  if (!d) {
    if (TypeInfo(type).mnemonic) RaiseTypeUnavailable(type);
    // On this path, as with an unknown selector, nothing is pushed, so the caller must not count
    // on a value.
    return;
  }
  if (const SelectorRow* row = d->readers[selector]) {
    CheckIndex(type, index);
    row->read(SelectorCall{type, index, selector, row}, e);
  }
}

int32_t ObjectEventHandler(uint8_t type, const TComponent& sender, EventKind event, int32_t& index) {
  const std::vector<std::unique_ptr<ObjectInstance>>& list = gObjects.registries[type].list;
  const int32_t tag = sender.Tag;
  if (tag < 0 || static_cast<size_t>(tag) >= list.size()) return 0;
  const EventInstance* slots = list[static_cast<size_t>(tag)]->Events();
  // Tag is an ordinary number that could match by chance, so the instance found must have this
  // very component as its sender. In each failing case 0 is returned and `index` is left
  // untouched.
  if (!slots || &slots->Sender() != &sender) return 0;
  index = tag;
  return slots->Handler(event);
}

}  // namespace tailrun
