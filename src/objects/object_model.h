// The object model: type codes, the per-type registries of instances,
// declarations of single objects and object arrays, the element formula of
// object arrays, and the dispatch of object statements and object reads to
// the selector rows of the object families.
//
// A family is one unit in src/objects/ with its selector rows in a .def file
// of its own, listed once in src/objects/families.def (see docs/objects.md).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/dispatchers.h"

namespace tailrun {

class Eval;
struct DimensionList;
class TFont;    // the window toolkit's font (src/toolkit)
class TIcon;    // the window toolkit's icon
class TBitmap;  // the window toolkit's bitmap
class TComponent;
class EventInstance;
class ControlInstance;  // a window control's wrapper (objects/control_selectors.h)

// ---- the object type codes ----

enum class ObjectStorage : uint8_t { None, List, Table, Single };

enum ObjectTypeCode : uint8_t {
#define OBJECT_TYPE(code, name, mnemonic, arrays, storage) kObj##name = code,
#include "objects/object_types.def"
};

// What the type-code table says about a code.
struct ObjectTypeInfo {
  const char* mnemonic = nullptr;  // null: the code names no object type
  bool arrays = false;
  ObjectStorage storage = ObjectStorage::None;
  bool undeclared = false;  // a declaration reads nothing after the type byte
};
const ObjectTypeInfo& TypeInfo(uint8_t type);
// "string list (type 74)", for messages.
std::string ObjectTypeName(uint8_t type);

inline constexpr int kObjectTableSize = 51;  // MainMenuTable, FileStreamTable, array ids, records

// ---- instances and registries ----

// Every instance kept in a registry list derives from this. Window controls
// are toolkit components with a wrapper (TBitBtns, ...) that derives from
// both the toolkit class and ObjectInstance; the wrapper adds the handler
// slots (32-bit code positions, 0 = no handler).
class ObjectInstance {
 public:
  virtual ~ObjectInstance() = default;
  // The event slots of an object that has events (null for one without).
  virtual EventInstance* Events() { return nullptr; }
};

// An object whose toolkit component raises events: one handler position
// per event kind (0 = no handler), filled by the family's EVENT rows, and
// the position of its message hook (WndProc). The dispatchers find the
// slots from the sender's Tag (its index in the type's list).
class EventInstance : public ObjectInstance {
 public:
  EventInstance* Events() override { return this; }
  // The component the toolkit names as the sender of these events.
  virtual const TComponent& Sender() const = 0;
  // Connects the component's event of that kind to its dispatcher; false
  // when the component has no such event (the family fires it itself).
  virtual bool Connect(EventKind kind) = 0;
  // The wrapper of a window control (null for other objects).
  virtual ControlInstance* AsControl() { return nullptr; }

  int32_t& Handler(EventKind kind) { return handlers_[static_cast<size_t>(kind)]; }
  int32_t Handler(EventKind kind) const { return handlers_[static_cast<size_t>(kind)]; }
  int32_t HookPosition = 0;  // the message hook (WndProc): its handler position

 private:
  int32_t handlers_[kEventKindCount] = {};
};

// Connects each event of a component whose toolkit class has it: a setter
// SetOnKind(DispatchKind) where the class has one, else the member OnKind.
template <class T>
bool ConnectEvent(T& component, EventKind kind) {
  switch (kind) {
#define EVENT_KIND(kind_, dispatcher, receives, inout, sender)                            \
  case EventKind::kind_:                                                                  \
    if constexpr (requires { component.SetOn##kind_(&dispatcher); }) {                     \
      component.SetOn##kind_(&dispatcher);                                                 \
      return true;                                                                        \
    } else if constexpr (requires { component.On##kind_ = &dispatcher; }) {                \
      component.On##kind_ = &dispatcher;                                                   \
      return true;                                                                        \
    }                                                                                     \
    return false;
#include "events/event_kinds.def"
  }
  return false;
}

// The wrapper of a toolkit component with events that is not a window
// control (timers, menu items, dialogs): the component, its Tag = its
// index, and its event slots.
template <class T>
class EventWrapper : public T, public EventInstance {
 public:
  const TComponent& Sender() const override { return *this; }
  bool Connect(EventKind kind) override { return ConnectEvent(static_cast<T&>(*this), kind); }
};

// The handler position the object of that type whose component is the
// sender holds for the event (0 for none, and for a sender that is not
// that type's object); index receives the object's index.
int32_t ObjectEventHandler(uint8_t type, const TComponent& sender, EventKind event, int32_t& index);

struct ObjectArrayDescriptor {
  int32_t base = 0;     // ObjectIndex of element 0
  int32_t bias[5] = {};  // minus the lower bound of each dimension
  int32_t mult[5] = {};  // product of the sizes of this dimension and those after it
};

struct ObjectRegistry {  // one per type with a list
  std::vector<std::unique_ptr<ObjectInstance>> list;
  std::unique_ptr<ObjectArrayDescriptor> arrays[kObjectTableSize];
};

// Picture-valued properties travel through these registers from a read to
// the following write.
struct PictureTransfer {
  TIcon* transferIcon = nullptr;
  TBitmap* transferBitmap = nullptr;
  uint8_t pictureSourceType = 0;
  int16_t pictureSourceIndex = 0;
};

struct ObjectState {
  ObjectRegistry registries[256];
  std::unique_ptr<ObjectInstance> mainMenuTable[kObjectTableSize];   // MainMenuTable (type 36)
  std::unique_ptr<ObjectInstance> fileStreamTable[kObjectTableSize]; // FileStreamTable (type 46)
  PictureTransfer picture;
};
extern ObjectState gObjects;

// Creates the registries and the families' own tables empty (registered as
// the objects' reset of InitRuntime); releases every instance and clears the
// TransferBuffer.
void ResetObjects();

// The instance with that index in the type's list; an index outside the list
// stops the program with an error naming it.
ObjectInstance& ObjectAt(uint8_t type, int32_t index);
template <class T>
T& InstanceAt(uint8_t type, int32_t index) {
  return static_cast<T&>(ObjectAt(type, index));
}
size_t ObjectCount(uint8_t type);
// An index of a fixed 51-entry table (0..50); outside it stops the program.
int32_t CheckTableIndex(uint8_t type, int32_t index);

// The instance an object operand names (ObjectLookup): the type must keep
// its instances in a list.
ObjectInstance& ObjectLookup(uint8_t type, int32_t index);

// ---- selector rows ----

struct SelectorRow;

// The object a statement or a read names, with its selector and its row.
struct SelectorCall {
  uint8_t type;
  int32_t index;
  uint8_t selector;
  const SelectorRow* row;
};
// A writer row's handler reads its own operands from the code stream.
using SelectorWriter = void (*)(const SelectorCall&);
// A reader row's handler reads its operands and pushes exactly one value.
using SelectorReader = void (*)(const SelectorCall&, Eval&);
// A font row's meaning, on whichever font the row reaches (a font object's,
// or the own font of a control for its sub-selectors 200..213).
using FontWriter = void (*)(TFont&);
using FontReader = void (*)(TFont&, Eval&);

inline constexpr uint8_t kNoEvent = 0xFF;
// Font selector k of a font object is selector 200 + k of a type whose
// objects have a font of their own.
inline constexpr uint8_t kFontSubSelectorBase = 200;

struct SelectorRow {
  uint8_t type;
  uint8_t selector;
  const char* name;
  const char* layout;  // operand layout, in the notation of the statement tables
  SelectorWriter write;  // writer rows
  SelectorReader read;   // reader rows
  uint8_t event = kNoEvent;  // EVENT rows: the EventKind whose slot the row sets
  FontWriter fontWrite = nullptr;  // FONT_WRITER rows
  FontReader fontRead = nullptr;   // FONT_READER rows
};

// What a family gives the object model besides its rows. Every hook may be
// null where the family has nothing to do.
struct ObjectFamilyHooks {
  // List types: makes the instance that gets ObjectIndex `index` (its Tag,
  // its creation defaults, the events it connects at creation; handler
  // slots 0).
  std::unique_ptr<ObjectInstance> (*create)(int32_t index) = nullptr;
  // Table types: a single-object declaration with that id.
  void (*declare)(int16_t id) = nullptr;
  // The family's own tables back to their start-up state.
  void (*reset)() = nullptr;
  // Types whose rows say they have a font: the control's own font, which
  // selectors 200..213 reach with the meanings of the font object's rows
  // 0..13; for the font type itself, the font object.
  TFont* (*fontOf)(int32_t index) = nullptr;
};

// The rows of a type (null when the type has no family or no such row).
const SelectorRow* WriterRow(uint8_t type, uint8_t selector);
const SelectorRow* ReaderRow(uint8_t type, uint8_t selector);
bool HasFamily(uint8_t type);

// ---- the entry points of statements and expressions ----

// Sets a property or runs a method: reads the selector's own operands.
void PropertyWriter(uint8_t type, int32_t index, uint8_t selector);
// Pushes one value of a property onto the evaluation's stacks (nothing for a
// selector without a reader row).
void PropertyReader(uint8_t type, int32_t index, uint8_t selector, Eval& e);
// The same for a row found already (the decoded statements and reads hold
// their rows): the index checked, the row's handler called.
void RunWriterRow(const SelectorRow& row, uint8_t type, int32_t index, uint8_t selector);
void RunReaderRow(const SelectorRow& row, uint8_t type, int32_t index, uint8_t selector, Eval& e);
// Reads the subscripts of an object array element and gives its index.
int32_t ObjectArrayIndex(uint8_t type, int16_t array);
// Declares an object or object array: reads what follows the type byte
// (the id, for the types that have one). dims is the dimension list of an
// object array, null for a single object.
void DeclareObject(uint8_t type, const DimensionList* dims);

// ---- operands shared by the families ----

struct ObjectRef {
  uint8_t type = 0;
  int32_t index = 0;
};
// ObjectOperand: b kind (12 parameter slot, 29 array element, else index),
// b type, then b slot / w index / w array id and subscripts.
ObjectRef ReadObjectOperand();
// ReferenceArgument: b type, b kind, then b slot (kind 12) or w index; with
// elements set, kind 29 reads w array id and the subscripts.
ObjectRef ReadReferenceArgument(bool elements);
// The object in object-parameter slot `slot` of the current call frame.
int32_t ObjectParameterIndex(uint8_t slot);

// Argument conventions.
double ArgNumber();             // one expression, numeric result
int32_t ArgRounded();           // rounded to nearest, ties to even
int32_t ArgTruncated();         // truncated toward zero
uint8_t ArgRoundedBoolean();    // rounded; the low 8 bits are the Boolean
bool ArgNonzeroBoolean();       // any value but 0 is true
std::string ArgText();          // one expression, text result
// The same read where the text stands when the argument is a plain text
// (on the decoded path); else built into `held`. Read it before anything
// changes the program's storage.
std::string_view ArgTextView(std::string& held);
void SkipSeparator();           // one byte, read and ignored
int32_t ReadHandlerPosition();  // 4-byte code position of an event handler

// What a rounded Boolean reads back: the byte written while on, 1 when it
// was turned on another way, 0 when off.
inline double RoundedBooleanRead(bool on, uint8_t written) { return on ? (written ? written : 1) : 0; }

// The runtime error for an object type whose family this build lacks.
[[noreturn]] void RaiseTypeUnavailable(uint8_t type);

}  // namespace tailrun
