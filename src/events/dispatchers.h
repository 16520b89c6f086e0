// The event dispatchers: the callbacks the toolkit calls when a component
// raises an event. Each tries the object types of its event in a fixed
// order; for each type whose family recognises the sender and holds a
// handler position for the event, it writes the event's values into the
// next call frame and runs the handler (errors inside are swallowed).
//
// Families register one HandlerLookup per object type; a type without a
// lookup is skipped, so a dispatcher serves a type as soon as its family
// is linked in.
#pragma once
#include <cstdint>
#include <string>

#include "toolkit/component.h"

namespace tailrun {

enum class EventKind : uint8_t {
  Click, DblClick, Change, Resize, Close, Show, Paint, Timer, Moved, Apply, StartDrag, EndDrag, ObjectMove,
  MouseDown, MouseMove, MouseUp, KeyPress, KeyDown, KeyUp, MeasureItem, DrawItem, DrawSection, SectionClick,
  SectionResize, SectionTrack, Scroll,
};

// When the sender is an object of the family's type, stores its index and
// returns its handler position for the event (0 for none); returns 0 for a
// sender of another type.
using HandlerLookup = int32_t (*)(toolkit::TComponent* sender, EventKind event, int32_t& index);
void RegisterHandlerLookup(uint8_t type, HandlerLookup lookup);

// 256 with Shift, plus 16 with Alt, plus 1 with Ctrl.
int32_t ShiftCode(toolkit::TShiftState shift);

// The event's rectangle goes into rectangle record 50 before a handler that
// receives it runs.
inline constexpr int kEventRectRecord = 50;
inline constexpr uint8_t kRectType = 68;

void DispatchClick(toolkit::TComponent* sender);
void DispatchDblClick(toolkit::TComponent* sender);
void DispatchChange(toolkit::TComponent* sender);
void DispatchResize(toolkit::TComponent* sender);
void DispatchClose(toolkit::TComponent* sender, toolkit::TCloseAction& action);
void DispatchShow(toolkit::TComponent* sender);
void DispatchPaint(toolkit::TComponent* sender);
void DispatchTimer(toolkit::TComponent* sender);
void DispatchMoved(toolkit::TComponent* sender);
void DispatchApply(toolkit::TComponent* sender);
void DispatchStartDrag(toolkit::TComponent* sender);
void DispatchEndDrag(toolkit::TComponent* sender, int x, int y);
void DispatchObjectMove(toolkit::TComponent* sender, const toolkit::TRect& bounds);
void DispatchMouseDown(toolkit::TComponent* sender, toolkit::TMouseButton button, toolkit::TShiftState shift, int x,
                       int y);
void DispatchMouseMove(toolkit::TComponent* sender, toolkit::TShiftState shift, int x, int y);
void DispatchMouseUp(toolkit::TComponent* sender, toolkit::TMouseButton button, toolkit::TShiftState shift, int x,
                     int y);
void DispatchKeyPress(toolkit::TComponent* sender, char& key);
void DispatchKeyDown(toolkit::TComponent* sender, uint16_t& key, toolkit::TShiftState shift);
void DispatchKeyUp(toolkit::TComponent* sender, uint16_t& key, toolkit::TShiftState shift);
void DispatchMeasureItem(toolkit::TComponent* sender, int index, int& height);
void DispatchDrawItem(toolkit::TComponent* sender, int index, const toolkit::TRect& rect, bool selected);
void DispatchDrawSection(toolkit::TComponent* sender, int section, const toolkit::TRect& rect, bool pressed);
void DispatchSectionClick(toolkit::TComponent* sender, int section);
void DispatchSectionResize(toolkit::TComponent* sender, int section);
void DispatchSectionTrack(toolkit::TComponent* sender, int section, int width, int state);
void DispatchScroll(toolkit::TComponent* sender, toolkit::TScrollCode code, int& position);

// The application's hint event: runs the global hint handler (when its
// position is above 0) with the long part of the hint. No exception
// handler: an error reaches the toolkit's handling of the message.
void DispatchHint(const std::string& longHint);

// The message hook of the wrappers that override their window procedure:
// runs the handler at position (when nonzero and ClosingFlag is clear) with
// the window (or device-context) handle, the message and its two values.
// The caller then lets the toolkit handle the message as usual. No
// exception handler.
void MessageHook(int32_t position, uint32_t window, uint32_t message, int32_t wParam, int32_t lParam);

// Writes the four message values into the next frame and runs the handler
// (used by the form window hook too). No exception handler.
void RunMessageHandler(int32_t position, uint32_t window, uint32_t message, int32_t wParam, int32_t lParam);

}  // namespace tailrun
