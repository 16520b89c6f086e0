/*
 * Carries component events to the handlers of the running program. A dispatcher walks a table of
 * object types, asks Lookup for the handler position the sender has under each type, writes the
 * event's values into the slots of the frame the handler will run in, and runs it. Most go through
 * TryTypes; those that read a result back or need a guard have their own steps. ClosingFlag,
 * MouseGuard and MeasureBusy are shared between dispatchers and decide which events are dropped
 * while others are being handled. Slots must be filled right before the run, since they belong to
 * the frame at the current depth.
 */
#include "events/dispatchers.h"

#include <cmath>
#include <iterator>

#include "events/event_registers.h"
#include "events/run_handler.h"
#include "exec/frames.h"
#include "objects/object_model.h"
#include "objects/rect_records.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

// Indexed by the object type byte; a null entry makes Lookup fall back to ObjectEventHandler. The
// array is zero before any dynamic initialiser runs, so entries registered during start-up are not
// wiped.
HandlerLookup gLookups[256] = {};

// The object types each dispatcher tries, in order.
constexpr uint8_t kClickTypes[] = {32, 51, 33, 37, 39, 30, 43, 41, 40, 50, 31, 56, 64, 69, 70, 76};
// Paint boxes (50) connect their double clicks too: they are asked last.
constexpr uint8_t kDblClickTypes[] = {39, 43, 33, 56, 31, 64, 69, 70, 76, 50};
constexpr uint8_t kChangeTypes[] = {42, 35, 53, 54, 56, 59, 48};
constexpr uint8_t kResizeTypes[] = {30, 60, 70, 80, 86};
constexpr uint8_t kFormTypes[] = {30};
constexpr uint8_t kPaintTypes[] = {50, 30};
constexpr uint8_t kTimerTypes[] = {49};
constexpr uint8_t kSplitterTypes[] = {79};
constexpr uint8_t kFontDialogTypes[] = {75};
constexpr uint8_t kButtonTypes[] = {32};
constexpr uint8_t kContainerTypes[] = {86};
constexpr uint8_t kMouseTypes[] = {32, 51, 30, 33, 43, 50, 48, 31, 64, 69, 70, 76, 80, 86};
constexpr uint8_t kKeyPressTypes[] = {30, 35, 32, 48, 54, 86};
// The three key tables hold the same six types in different orders. The order matters only for a
// sender that has handlers under more than one type: it decides which runs first.
constexpr uint8_t kKeyDownTypes[] = {30, 35, 48, 32, 54, 86};
constexpr uint8_t kKeyUpTypes[] = {48, 30, 32, 35, 54, 86};
constexpr uint8_t kOwnerDrawTypes[] = {39, 42};
constexpr uint8_t kHeaderTypes[] = {80};
constexpr uint8_t kScrollBarTypes[] = {54};
constexpr uint8_t kComboBoxType = 42;
constexpr uint8_t kFormType = 30;

// Lookup indexes this by the numeric value of EventKind, so the entries must stay in the order of
// that enumeration.
constexpr const char* kEventNames[] = {
#define EVENT_KIND(kind, dispatcher, receives, inout, sender) "On" #kind,
#include "events/event_kinds.def"
};

// The handler of one type for the sender, or 0. The event found is what
// the next handler run is named by ("form 0.OnClick").
int32_t Lookup(uint8_t type, TComponent* sender, EventKind event, int32_t& index) {
  // A null sender counts as having no handler, so dispatchers need no check of their own.
  if (sender == nullptr) return 0;
  index = 0;
  HandlerLookup lookup = gLookups[type];
  int32_t position = lookup ? lookup(sender, event, index) : ObjectEventHandler(type, *sender, event, index);
  if (position != 0) SetHandlerSource(HandlerSource{kEventNames[static_cast<size_t>(event)], type, index});
  return position;
}

// Frame D: the one a handler entered now runs in.
int32_t NextFrame() { return rt.frames.depth; }

// Slots are numbered from 0 in the handler's parameter order. Numbers and object references are
// written with different setters but share that numbering.
void PutNumber(int slot, double v) { SetNumericSlot(NextFrame(), slot, v); }
void PutObject(int slot, uint8_t type, int32_t index) { SetRefSlot(NextFrame(), slot, RefSlot{type, index}); }

// Record 50 of the rectangle table receives the event's rectangle.
void PutRect(int slot, const TRect& r) {
  // There is one such record for all events, and the slot holds only a reference to it. The next
  // event with a rectangle overwrites what an earlier handler was given.
  RectRecordAt(kEventRectRecord) = RectRecord{r.Left, r.Top, r.Right, r.Bottom};
  PutObject(slot, kRectType, kEventRectRecord);
}

// Tries every type of the row: for each that has a handler, writes the
// values (args(type, index)) and runs the handler with errors swallowed.
template <size_t N, typename Args>
void TryTypes(const uint8_t (&types)[N], EventKind event, TComponent* sender, Args args) {
  // The walk does not stop at the first handler: a sender known under two types of the row has
  // both run. The values are written anew for each, and args is not called at all for a type
  // without a handler, so its side effects depend on one being found.
  for (uint8_t type : types) {
    int32_t index = 0;
    int32_t position = Lookup(type, sender, event, index);
    if (position == 0) continue;
    args(type, index);
    RunHandlerCatching(position);
  }
}

template <size_t N>
void TrySender(const uint8_t (&types)[N], EventKind event, TComponent* sender) {
  TryTypes(types, event, sender, [](uint8_t type, int32_t index) { PutObject(0, type, index); });
}

// Runs a handler with errors swallowed; after a normal end reads numeric
// slot `slot` of the handler's frame back and hands it to `back`.
template <typename Back>
void RunInOut(int32_t position, int slot, Back back) {
  // The frame number is taken before the run, because the result is read from that same frame
  // afterwards. If the handler fails, back is not called and the caller's value stays as proposed.
  const int32_t frame = NextFrame();
  if (!RunHandlerCatching(position)) return;
  // Covers the conversion inside back as well as the slot read, so a rounding error there leaves
  // the caller's variable unassigned.
  try {
    back(NumericSlot(frame, slot));
  } catch (const RuntimeError&) {
    // a value outside 32 bits is dropped like any error of the handler
  }
}

}  // namespace

// A later registration for the same type replaces the earlier one, and a null lookup brings back
// the default search.
void RegisterHandlerLookup(uint8_t type, HandlerLookup lookup) { gLookups[type] = lookup; }

// The codes add up, so Shift with Ctrl gives 256 + 1 = 257, and all three keys give 273.
int32_t ShiftCode(TShiftState shift) {
  return ((shift & ssShift) ? 256 : 0) + ((shift & ssAlt) ? 16 : 0) +
         ((shift & ssCtrl) ? 1 : 0);
}

void DispatchClick(TComponent* sender) { TrySender(kClickTypes, EventKind::Click, sender); }
void DispatchDblClick(TComponent* sender) { TrySender(kDblClickTypes, EventKind::DblClick, sender); }
void DispatchChange(TComponent* sender) { TrySender(kChangeTypes, EventKind::Change, sender); }
void DispatchShow(TComponent* sender) { TrySender(kFormTypes, EventKind::Show, sender); }
void DispatchPaint(TComponent* sender) { TrySender(kPaintTypes, EventKind::Paint, sender); }
void DispatchTimer(TComponent* sender) { TrySender(kTimerTypes, EventKind::Timer, sender); }
void DispatchMoved(TComponent* sender) { TrySender(kSplitterTypes, EventKind::Moved, sender); }
void DispatchApply(TComponent* sender) { TrySender(kFontDialogTypes, EventKind::Apply, sender); }
void DispatchStartDrag(TComponent* sender) { TrySender(kButtonTypes, EventKind::StartDrag, sender); }

void DispatchResize(TComponent* sender) {
  for (uint8_t type : kResizeTypes) {
    int32_t index = 0;
    if (type == kFormType) {
      int32_t position = Lookup(type, sender, EventKind::Resize, index);
      if (position == 0) continue;
      // A pending close uses up one form resize: the flag is cleared and the handler is not run
      // for it.
      if (ClosingFlag) {
        ClosingFlag = false;
        continue;
      }
      // While the resize handler runs, mouse-down and mouse-move events are dropped.
      // RunHandlerCatching swallows errors, so the guard is lowered after a failed handler too.
      MouseGuard = true;
      PutObject(0, type, index);
      RunHandlerCatching(position);
      MouseGuard = false;
      ClosingFlag = false;
      continue;
    }
    int32_t position = Lookup(type, sender, EventKind::Resize, index);
    if (position == 0) continue;
    PutObject(0, type, index);
    RunHandlerCatching(position);
  }
}

void DispatchClose(TComponent* sender, TCloseAction& action) {
  int32_t index = 0;
  // With neither a registered lookup nor the form family there is nothing to ask, and the flag
  // stays untouched.
  if (gLookups[kFormType] == nullptr && !HasFamily(kFormType)) return;  // a build without forms
  int32_t position = Lookup(kFormType, sender, EventKind::Close, index);
  if (position == 0) {
    // A form without a close handler: recognised by its family, no handler.
    ClosingFlag = true;
    return;
  }
  // Slot 0 carries the proposed action in and the chosen one out; the form follows in slot 1.
  PutNumber(0, action);
  PutObject(1, kFormType, index);
  RunInOut(position, 0, [&](double n) {
    // A number that names none of the four actions leaves the proposed one.
    const int32_t chosen = Round32(n);
    if (chosen >= caNone && chosen <= caMinimize) action = static_cast<TCloseAction>(chosen);
    if (Trunc32(n) == caFree) ClosingFlag = true;
  });
}

void DispatchEndDrag(TComponent* sender, int x, int y) {
  // The drop position is not passed in slots; it is left in LastMouseX and LastMouseY, and only
  // when a handler exists.
  TryTypes(kButtonTypes, EventKind::EndDrag, sender, [&](uint8_t type, int32_t index) {
    LastMouseX = x;
    LastMouseY = y;
    PutObject(0, type, index);
  });
}

void DispatchObjectMove(TComponent* sender, const TRect& bounds) {
  TryTypes(kContainerTypes, EventKind::ObjectMove, sender, [&](uint8_t type, int32_t index) {
    // The rectangle comes first here and the sender last, as in the other events that carry
    // values.
    PutRect(0, bounds);
    PutObject(1, type, index);
  });
}

void DispatchMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y) {
  // Dropped while a form's resize handler or a mouse-move handler is running.
  if (MouseGuard) return;
  TryTypes(kMouseTypes, EventKind::MouseDown, sender, [&](uint8_t type, int32_t index) {
    PutNumber(0, button);
    PutNumber(1, x);
    PutNumber(2, y);
    PutNumber(3, ShiftCode(shift));
    PutObject(4, type, index);
  });
}

void DispatchMouseMove(TComponent* sender, TShiftState shift, int x, int y) {
  // The position is recorded before the guard is tested, so it stays current even for moves that
  // are dropped.
  LastMouseX = x;
  LastMouseY = y;
  if (MouseGuard) return;
  for (uint8_t type : kMouseTypes) {
    int32_t index = 0;
    int32_t position = Lookup(type, sender, EventKind::MouseMove, index);
    if (position == 0) continue;
    PutNumber(0, x);
    PutNumber(1, y);
    PutNumber(2, ShiftCode(shift));
    PutObject(3, type, index);
    // Keeps a handler that causes further mouse moves, for instance by pumping messages, from
    // being entered again. The early return above means that a guard raised by someone else is
    // never lowered here.
    MouseGuard = true;
    RunHandlerCatching(position);
    MouseGuard = false;
  }
}

void DispatchMouseUp(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y) {
  // Not subject to MouseGuard, so a button release reaches its handler even while presses and
  // moves are held back.
  TryTypes(kMouseTypes, EventKind::MouseUp, sender, [&](uint8_t type, int32_t index) {
    LastMouseX = x;
    LastMouseY = y;
    PutNumber(0, button);
    PutNumber(1, x);
    PutNumber(2, y);
    PutNumber(3, ShiftCode(shift));
    PutObject(4, type, index);
  });
}

void DispatchKeyPress(TComponent* sender, char& key) {
  TryTypes(kKeyPressTypes, EventKind::KeyPress, sender, [&](uint8_t type, int32_t index) {
    // The cast keeps characters above 127 positive: byte 200 arrives as 200, not as -56 where char
    // is signed.
    PutNumber(0, static_cast<uint8_t>(key));
    PutObject(1, type, index);
  });
}

namespace {
template <size_t N>
void DispatchKey(const uint8_t (&types)[N], EventKind event, TComponent* sender, uint16_t key,
                 TShiftState shift) {
  // The key and the shift code are written once, before the types are tried.
  PutNumber(0, key);
  PutNumber(1, ShiftCode(shift));
  TryTypes(types, event, sender, [](uint8_t type, int32_t index) { PutObject(2, type, index); });
}
}  // namespace

void DispatchKeyDown(TComponent* sender, uint16_t& key, TShiftState shift) {
  DispatchKey(kKeyDownTypes, EventKind::KeyDown, sender, key, shift);
}
void DispatchKeyUp(TComponent* sender, uint16_t& key, TShiftState shift) {
  DispatchKey(kKeyUpTypes, EventKind::KeyUp, sender, key, shift);
}

void DispatchMeasureItem(TComponent* sender, int index, int& height) {
  for (uint8_t type : kOwnerDrawTypes) {
    int32_t object = 0;
    int32_t position = Lookup(type, sender, EventKind::MeasureItem, object);
    if (position == 0) continue;
    const bool combo = type == kComboBoxType;
    // MeasureBusy is shared with DispatchDrawItem: while a combo box handler for either event
    // runs, both events are skipped for combo boxes. Type 39 is not held back.
    if (combo && MeasureBusy) continue;
    PutNumber(0, index);
    // Reads the current height, so after an earlier handler of this loop changed it, the next one
    // is offered the new value.
    PutNumber(1, height);
    PutObject(2, type, object);
    if (combo) MeasureBusy = true;
    RunInOut(position, 1, [&](double n) { height = Round32(n); });
    if (combo) MeasureBusy = false;
  }
}

void DispatchDrawItem(TComponent* sender, int index, const TRect& rect, bool selected) {
  for (uint8_t type : kOwnerDrawTypes) {
    int32_t object = 0;
    int32_t position = Lookup(type, sender, EventKind::DrawItem, object);
    if (position == 0) continue;
    const bool combo = type == kComboBoxType;
    if (combo && MeasureBusy) continue;
    PutNumber(0, index);
    // Selected is passed as 0 and unselected as 1, while DispatchDrawSection passes 1 for pressed.
    PutNumber(1, selected ? 0 : 1);
    PutRect(2, rect);
    PutObject(3, type, object);
    if (combo) MeasureBusy = true;
    RunHandlerCatching(position);
    if (combo) MeasureBusy = false;
  }
}

void DispatchDrawSection(TComponent* sender, int section, const TRect& rect, bool pressed) {
  TryTypes(kHeaderTypes, EventKind::DrawSection, sender, [&](uint8_t type, int32_t index) {
    PutNumber(0, section);
    PutNumber(1, pressed ? 1 : 0);
    // The rectangle takes a single slot, as a reference to the shared record, so the sender is in
    // slot 3.
    PutRect(2, rect);
    PutObject(3, type, index);
  });
}

void DispatchSectionClick(TComponent* sender, int section) {
  TryTypes(kHeaderTypes, EventKind::SectionClick, sender, [&](uint8_t type, int32_t index) {
    PutNumber(0, section);
    PutObject(1, type, index);
  });
}

void DispatchSectionResize(TComponent* sender, int section) {
  TryTypes(kHeaderTypes, EventKind::SectionResize, sender, [&](uint8_t type, int32_t index) {
    PutNumber(0, section);
    PutObject(1, type, index);
  });
}

void DispatchSectionTrack(TComponent* sender, int section, int width, int state) {
  TryTypes(kHeaderTypes, EventKind::SectionTrack, sender, [&](uint8_t type, int32_t index) {
    // Section, width and state are only handed in; nothing is read back from this event.
    PutNumber(0, section);
    PutNumber(1, width);
    PutNumber(2, state);
    PutObject(3, type, index);
  });
}

void DispatchScroll(TComponent* sender, TScrollCode code, int& position) {
  for (uint8_t type : kScrollBarTypes) {
    int32_t index = 0;
    int32_t handler = Lookup(type, sender, EventKind::Scroll, index);
    if (handler == 0) continue;
    PutNumber(0, code);
    PutNumber(1, position);
    PutObject(2, type, index);
    // The handler may move the scroll position by assigning slot 1. The value is rounded to 32
    // bits, and a failed handler or one that does not fit leaves position alone.
    RunInOut(handler, 1, [&](double n) { position = Round32(n); });
  }
}

void DispatchHint(const std::string& longHint) {
  // Zero or a negative position means that no hint handler is set. The text goes into string slot
  // 0, and the run uses RunHandler instead of the RunHandlerCatching used elsewhere here.
  if (HintHandler <= 0) return;
  SetHandlerSource(HandlerSource{"application.OnHint"});
  StringSlotForWrite(NextFrame(), 0) = longHint;
  RunHandler(HintHandler);
}

void RunMessageHandler(int32_t position, uint32_t window, uint32_t message, int32_t wParam, int32_t lParam) {
  // There is no object behind a message, so type and index are 0 and the message number identifies
  // the handler's source.
  SetHandlerSource(HandlerSource{"message", 0, 0, message});
  // An unsigned 32-bit window value fits a double exactly, so large ones do not turn negative.
  PutNumber(0, window);
  PutNumber(1, message);
  PutNumber(2, wParam);
  PutNumber(3, lParam);
  RunHandlerCatching(position);
}

void MessageHook(int32_t position, uint32_t window, uint32_t message, int32_t wParam, int32_t lParam) {
  // Position 0 means no hook. Messages are also withheld while ClosingFlag is up, a test that a
  // direct call of RunMessageHandler does not make.
  if (position == 0 || ClosingFlag) return;
  RunMessageHandler(position, window, message, wParam, lParam);
}

}  // namespace tailrun
