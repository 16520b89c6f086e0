// The event dispatchers: the callbacks the toolkit calls when a component
// raises an event. Each tries the object types of its event in a fixed
// order; for each type whose family recognises the sender and holds a
// handler position for the event, it writes the event's values into the
// next call frame and runs the handler (errors inside are discarded, and
// reported: events/run_handler.h).
//
// The handler positions come from the objects' event slots, which the
// families' EVENT rows fill (objects/object_model.h); a test may put a
// lookup of its own in place of a type's slots.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/component.h"

namespace tailrun {

// The events a handler can be bound to: one kind a row of event_kinds.def.
enum class EventKind : uint8_t {
#define EVENT_KIND(kind, dispatcher, receives, inout, sender) kind,
#include "events/event_kinds.def"
};
inline constexpr size_t kEventKindCount = 0
#define EVENT_KIND(kind, dispatcher, receives, inout, sender) +1
#include "events/event_kinds.def"
    ;

// A lookup in place of a type's event slots (tests): when the sender is an
// object of the type, stores its index and returns its handler position for
// the event (0 for none); returns 0 for a sender of another type. A null
// lookup gives the type back to its slots.
using HandlerLookup = int32_t (*)(TComponent* sender, EventKind event, int32_t& index);
void RegisterHandlerLookup(uint8_t type, HandlerLookup lookup);

// 256 with Shift, plus 16 with Alt, plus 1 with Ctrl.
int32_t ShiftCode(TShiftState shift);

// The event's rectangle goes into rectangle record 50 before a handler that
// receives it runs.
inline constexpr int kEventRectRecord = 50;
inline constexpr uint8_t kRectType = 68;

void DispatchClick(TComponent* sender);
void DispatchDblClick(TComponent* sender);
void DispatchChange(TComponent* sender);
void DispatchResize(TComponent* sender);
void DispatchClose(TComponent* sender, TCloseAction& action);
void DispatchShow(TComponent* sender);
void DispatchPaint(TComponent* sender);
void DispatchTimer(TComponent* sender);
void DispatchMoved(TComponent* sender);
void DispatchApply(TComponent* sender);
void DispatchStartDrag(TComponent* sender);
void DispatchEndDrag(TComponent* sender, int x, int y);
void DispatchObjectMove(TComponent* sender, const TRect& bounds);
void DispatchMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, int x,
                       int y);
void DispatchMouseMove(TComponent* sender, TShiftState shift, int x, int y);
void DispatchMouseUp(TComponent* sender, TMouseButton button, TShiftState shift, int x,
                     int y);
void DispatchKeyPress(TComponent* sender, char& key);
void DispatchKeyDown(TComponent* sender, uint16_t& key, TShiftState shift);
void DispatchKeyUp(TComponent* sender, uint16_t& key, TShiftState shift);
void DispatchMeasureItem(TComponent* sender, int index, int& height);
void DispatchDrawItem(TComponent* sender, int index, const TRect& rect, bool selected);
void DispatchDrawSection(TComponent* sender, int section, const TRect& rect, bool pressed);
void DispatchSectionClick(TComponent* sender, int section);
void DispatchSectionResize(TComponent* sender, int section);
void DispatchSectionTrack(TComponent* sender, int section, int width, int state);
void DispatchScroll(TComponent* sender, TScrollCode code, int& position);

// The application's hint event: runs the global hint handler (when its
// position is above 0) with the long part of the hint. No exception
// handler: an error reaches the toolkit's handling of the message.
void DispatchHint(const std::string& longHint);

// The message hook of the wrappers that override their window procedure:
// runs the handler at position (when nonzero and ClosingFlag is clear) with
// the window (or device-context) handle, the message and its two values.
// The caller then lets the toolkit handle the message as usual, also after
// an error in the handler, which is discarded and reported like an event
// handler's: a handler that fails at every message must not keep the
// window from painting.
void MessageHook(int32_t position, uint32_t window, uint32_t message, int32_t wParam, int32_t lParam);

// Writes the four message values into the next frame and runs the handler,
// its errors discarded and reported (used by the form window hook too).
void RunMessageHandler(int32_t position, uint32_t window, uint32_t message, int32_t wParam, int32_t lParam);

}  // namespace tailrun
