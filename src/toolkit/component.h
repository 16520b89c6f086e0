// The part of the window toolkit that has no Windows in it: the component
// base class with its Tag, the small value types of events (shift state,
// mouse buttons, close actions, rectangles) and the event callback types.
// The event dispatchers are written against these, so they build and are
// tested on every host; the controls themselves are in the *_win32 units.
#pragma once
#include <cstdint>

namespace tailrun {

// Every toolkit object the runtime creates. Tag holds the object's index in
// its type's instance list (some controls keep a handler position there).
class TComponent {
 public:
  virtual ~TComponent() = default;
  int32_t Tag = 0;
};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The modifier keys and mouse buttons held during an input event.
enum TShiftFlag : uint8_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using TShiftState = uint8_t;

enum TMouseButton : uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// What a form does when it closes.
enum TCloseAction : uint8_t { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };

// The scroll codes of a scroll bar's scroll event, in ordinal order.
enum TScrollCode : uint8_t {
  scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll
};

// Event callbacks: the sender first, then the event's own values; values
// passed by reference may be changed by the callback.
using TNotifyEvent = void (*)(TComponent* sender);
using TMouseEvent = void (*)(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y);
using TMouseMoveEvent = void (*)(TComponent* sender, TShiftState shift, int x, int y);
using TKeyEvent = void (*)(TComponent* sender, uint16_t& key, TShiftState shift);
using TKeyPressEvent = void (*)(TComponent* sender, char& key);
using TCloseEvent = void (*)(TComponent* sender, TCloseAction& action);

}  // namespace tailrun

namespace tailrun {

// Owner-drawn lists: the height of an item (in/out) and the drawing of one.
using TMeasureItemEvent = void (*)(TComponent* sender, int index, int& height);
using TDrawItemEvent = void (*)(TComponent* sender, int index, const TRect& rect, bool selected);

}  // namespace tailrun
