// Scroll boxes (type 70): containers whose children scroll, with their
// event slots, all connected at creation; Tag = index. The horizontal
// (kind 0) and the vertical (kind 1) scroll bar have the same rows.
#include <memory>
#include <string>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/scroll_box.h"

namespace tailrun {

namespace {

class TScrollBoxs : public ControlWrapper<TScrollBox> {
 public:
  std::string caption;  // written by selector 11, which reads the auto-scroll flag
  // Tracking and the visible flag of each bar as written (rounded Booleans).
  uint8_t trackingByte[2] = {0, 0}, visibleByte[2] = {0, 0};
};

TScrollBoxs& ScrollBoxAt(int32_t index) { return InstanceAt<TScrollBoxs>(kObjScrollBox, index); }

std::unique_ptr<ObjectInstance> CreateScrollBox(int32_t index) {
  auto s = std::make_unique<TScrollBoxs>();
  s->Tag = index;
  s->OnClick = DispatchClick;
  s->OnDblClick = DispatchDblClick;
  s->OnMouseDown = DispatchMouseDown;
  s->OnMouseMove = DispatchMouseMove;
  s->OnMouseUp = DispatchMouseUp;
  s->OnResize = DispatchResize;
  return s;
}

// Numeric form of a boolean property for PushNum, 1 or 0.
double Flag(bool v) { return v ? 1 : 0; }

constexpr int kHorz = 0, kVert = 1;

void WriteIncrement(const SelectorCall& c, int kind) {
  ScrollBoxAt(c.index).Bar(kind).increment = static_cast<uint16_t>(ArgRounded());
}
void WriteMargin(const SelectorCall& c, int kind) {
  ScrollBoxAt(c.index).SetMargin(kind, static_cast<uint16_t>(ArgRounded()));
}
void WritePosition(const SelectorCall& c, int kind) { ScrollBoxAt(c.index).SetPosition(kind, ArgRounded()); }
void WriteRange(const SelectorCall& c, int kind) { ScrollBoxAt(c.index).SetRange(kind, ArgRounded()); }
void WriteTracking(const SelectorCall& c, int kind) {
  TScrollBoxs& s = ScrollBoxAt(c.index);
  s.trackingByte[kind] = ArgRoundedBoolean();
  s.Bar(kind).tracking = s.trackingByte[kind] != 0;
}
void WriteBarVisible(const SelectorCall& c, int kind) {
  TScrollBoxs& s = ScrollBoxAt(c.index);
  s.visibleByte[kind] = ArgRoundedBoolean();
  s.SetBarVisible(kind, s.visibleByte[kind] != 0);
}

const TControlScrollBar& BarNow(const SelectorCall& c, int kind) { return ScrollBoxAt(c.index).CurrentBar(kind); }

double ReadTracking(const SelectorCall& c, int kind) {
  return RoundedBooleanRead(BarNow(c, kind).tracking, ScrollBoxAt(c.index).trackingByte[kind]);
}
double ReadBarVisible(const SelectorCall& c, int kind) {
  return RoundedBooleanRead(BarNow(c, kind).visible, ScrollBoxAt(c.index).visibleByte[kind]);
}

}  // namespace

extern const ObjectFamilyHooks kScrollBoxHooks{.create = CreateScrollBox};

void ScrollBoxWriteCaption(const SelectorCall& c) { ScrollBoxAt(c.index).caption = ArgText(); }
void ScrollBoxWriteBorderStyle(const SelectorCall& c) {
  ScrollBoxAt(c.index).SetBorderStyle(ArgRounded() == 0 ? bsNoBorder : bsSingleBorder);
}
void ScrollBoxWriteHorzIncrement(const SelectorCall& c) { WriteIncrement(c, kHorz); }
void ScrollBoxWriteHorzMargin(const SelectorCall& c) { WriteMargin(c, kHorz); }
void ScrollBoxWriteHorzPosition(const SelectorCall& c) { WritePosition(c, kHorz); }
void ScrollBoxWriteHorzRange(const SelectorCall& c) { WriteRange(c, kHorz); }
void ScrollBoxWriteHorzTracking(const SelectorCall& c) { WriteTracking(c, kHorz); }
void ScrollBoxWriteHorzScrollBarVisible(const SelectorCall& c) { WriteBarVisible(c, kHorz); }
void ScrollBoxWriteVertIncrement(const SelectorCall& c) { WriteIncrement(c, kVert); }
void ScrollBoxWriteVertMargin(const SelectorCall& c) { WriteMargin(c, kVert); }
void ScrollBoxWriteVertPosition(const SelectorCall& c) { WritePosition(c, kVert); }
void ScrollBoxWriteVertRange(const SelectorCall& c) { WriteRange(c, kVert); }
void ScrollBoxWriteVertTracking(const SelectorCall& c) { WriteTracking(c, kVert); }
void ScrollBoxWriteVertScrollBarVisible(const SelectorCall& c) { WriteBarVisible(c, kVert); }

void ScrollBoxReadAutoScroll(const SelectorCall& c, Eval& e) { e.PushNum(Flag(ScrollBoxAt(c.index).AutoScroll)); }
void ScrollBoxReadBorderStyle(const SelectorCall& c, Eval& e) { e.PushNum(ScrollBoxAt(c.index).BorderStyle()); }
void ScrollBoxReadHorzIncrement(const SelectorCall& c, Eval& e) { e.PushNum(BarNow(c, kHorz).increment); }
void ScrollBoxReadHorzMargin(const SelectorCall& c, Eval& e) { e.PushNum(BarNow(c, kHorz).margin); }
void ScrollBoxReadHorzPosition(const SelectorCall& c, Eval& e) { e.PushNum(BarNow(c, kHorz).position); }
void ScrollBoxReadHorzRange(const SelectorCall& c, Eval& e) { e.PushNum(BarNow(c, kHorz).range); }
void ScrollBoxReadHorzTracking(const SelectorCall& c, Eval& e) { e.PushNum(ReadTracking(c, kHorz)); }
void ScrollBoxReadHorzScrollBarVisible(const SelectorCall& c, Eval& e) { e.PushNum(ReadBarVisible(c, kHorz)); }
void ScrollBoxReadVertIncrement(const SelectorCall& c, Eval& e) { e.PushNum(BarNow(c, kVert).increment); }
void ScrollBoxReadVertMargin(const SelectorCall& c, Eval& e) { e.PushNum(BarNow(c, kVert).margin); }
void ScrollBoxReadVertPosition(const SelectorCall& c, Eval& e) { e.PushNum(BarNow(c, kVert).position); }
void ScrollBoxReadVertRange(const SelectorCall& c, Eval& e) { e.PushNum(BarNow(c, kVert).range); }
void ScrollBoxReadVertTracking(const SelectorCall& c, Eval& e) { e.PushNum(ReadTracking(c, kVert)); }
void ScrollBoxReadVertScrollBarVisible(const SelectorCall& c, Eval& e) { e.PushNum(ReadBarVisible(c, kVert)); }

}  // namespace tailrun
