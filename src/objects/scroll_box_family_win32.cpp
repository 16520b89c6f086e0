// Scroll boxes (type 70): containers whose children scroll, with six
// handler slots, all connected at creation; Tag = index.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_parent.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "toolkit/scroll_box.h"

namespace tailrun {

namespace {

// Joins the toolkit container and the table's instance, so that ScrollBoxLookup can cast an
// event's sender straight to the object holding the handler positions.
class TScrollBoxs : public TScrollBox, public ObjectInstance {
 public:
  // Set by write selectors 17 to 22. A position still at 0 gives the same answer as an event the
  // lookup does not list.
  int32_t OnClickPosition = 0, OnDblClickPosition = 0, OnMouseDownPosition = 0, OnMouseUpPosition = 0,
          OnMouseMovePosition = 0, OnResizePosition = 0;
  std::string caption;  // written by selector 11, which reads the auto-scroll flag
};

TScrollBoxs& ScrollBoxAt(int32_t index) { return InstanceAt<TScrollBoxs>(kObjScrollBox, index); }

// A sender of another class leaves the index alone and answers 0; for a scroll box the Tag given
// at creation becomes the index.
int32_t ScrollBoxLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* s = dynamic_cast<TScrollBoxs*>(sender);
  if (!s) return 0;
  index = s->Tag;
  switch (event) {
    case EventKind::Click: return s->OnClickPosition;
    case EventKind::DblClick: return s->OnDblClickPosition;
    case EventKind::MouseDown: return s->OnMouseDownPosition;
    case EventKind::MouseUp: return s->OnMouseUpPosition;
    case EventKind::MouseMove: return s->OnMouseMovePosition;
    case EventKind::Resize: return s->OnResizePosition;
    default: return 0;
  }
}

// All six dispatchers are attached at once, so assigning a handler later means storing its
// position and nothing more. Until then an event finds position 0.
std::unique_ptr<ObjectInstance> CreateScrollBox(int32_t index) {
  auto s = std::make_unique<TScrollBoxs>();
  s->Tag = index;
  s->OnClick = DispatchClick;
  s->OnDblClick = DispatchDblClick;
  s->OnMouseDown = DispatchMouseDown;
  s->OnMouseMove = DispatchMouseMove;
  s->OnMouseUp = DispatchMouseUp;
  s->OnResize = DispatchResize;
  RegisterHandlerLookup(kObjScrollBox, ScrollBoxLookup);
  return s;
}

// Numeric form of a boolean property for PushNum, 1 or 0.
double Flag(bool v) { return v ? 1 : 0; }

}  // namespace

extern const ObjectFamilyHooks kScrollBoxHooks{.create = CreateScrollBox};

void ScrollBoxWriteSelector(const SelectorCall& c) {
  TScrollBoxs& s = ScrollBoxAt(c.index);
  // Selectors 25 to 36 are two runs of six with the same layout: 25 to 30 for bar 0 and 31 to 36
  // for bar 1. The remainder picks the property: 33 is bar 1, and (33 - 25) % 6 = 2 is its
  // position. ScrollBoxReadSelector uses the same arithmetic, so both must change together.
  if (c.selector >= 25 && c.selector <= 36) {
    const int kind = c.selector >= 31 ? 1 : 0;
    TControlScrollBar& bar = s.Bar(kind);
    switch ((c.selector - 25) % 6) {
      case 0: bar.increment = static_cast<uint16_t>(ArgRounded()); break;
      // The margin is written straight into the bar, so the box has to be told to update its bars;
      // position, range and visibility go through methods of the box instead.
      case 1: bar.margin = static_cast<uint16_t>(ArgRounded()); s.UpdateScrollBars(); break;
      case 2: s.SetPosition(kind, ArgRounded()); break;
      case 3: s.SetRange(kind, ArgRounded()); break;
      case 4: bar.tracking = ArgRoundedBoolean() != 0; break;
      case 5: s.SetBarVisible(kind, ArgRoundedBoolean() != 0); break;
    }
    // The bar selectors end here and never reach the second switch.
    return;
  }
  switch (c.selector) {
    // Masked to one byte before the cast, so 258 acts as 2.
    case 0: s.SetAlign(static_cast<TAlign>(ArgRounded() & 0xFF)); break;
    case 1: s.SetLeft(ArgRounded()); break;
    case 2: s.SetHeight(ArgRounded()); break;
    case 3: s.SetTop(ArgRounded()); break;
    case 4: s.SetWidth(ArgRounded()); break;
    case 5: ReadParentOf(s); break;
    case 6: s.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 7: s.SetEnabled(ArgNonzeroBoolean()); break;
    case 8: s.SetVisible(ArgNonzeroBoolean()); break;
    case 9: s.ShowHint = ArgNonzeroBoolean(), s.ParentShowHint = false; break;
    case 10: s.Hint = ArgText(); break;
    case 11: s.caption = ArgText(); break;
    case 12: s.SetColor(ArgRounded()); break;
    case 13: s.SetTabOrder(ArgRounded()); break;
    case 14:
      // The font operand is read in any case; a null result leaves the box's font unchanged.
      if (TFont* f = ReadFontOperand()) s.Font.Assign(*f);
      break;
    case 15: s.PopupMenu = ReadPopupMenuOperand(); break;
    case 17: s.OnClickPosition = ReadHandlerPosition(); break;
    case 18: s.OnDblClickPosition = ReadHandlerPosition(); break;
    case 19: s.OnMouseDownPosition = ReadHandlerPosition(); break;
    case 20: s.OnMouseMovePosition = ReadHandlerPosition(); break;
    case 21: s.OnMouseUpPosition = ReadHandlerPosition(); break;
    case 22: s.OnResizePosition = ReadHandlerPosition(); break;
    case 23: SkipSeparator(); s.Repaint(); break;
    // Only 0 removes the border; every other number, negative ones included, gives the single
    // border.
    case 24: s.SetBorderStyle(ArgRounded() == 0 ? bsNoBorder : bsSingleBorder); break;
    default: break;
  }
}

void ScrollBoxReadSelector(const SelectorCall& c, Eval& e) {
  TScrollBoxs& s = ScrollBoxAt(c.index);
  if (c.selector >= 25 && c.selector <= 36) {
    const int kind = c.selector >= 31 ? 1 : 0;
    // Runs before the bar is looked at, so the pushed fields are those left by the update. It runs
    // for all twelve bar selectors, even for fields such as the increment.
    s.UpdateRange();
    const TControlScrollBar& bar = s.Bar(kind);
    switch ((c.selector - 25) % 6) {
      case 0: e.PushNum(bar.increment); break;
      case 1: e.PushNum(bar.margin); break;
      case 2: e.PushNum(bar.position); break;
      case 3: e.PushNum(bar.range); break;
      case 4: e.PushNum(Flag(bar.tracking)); break;
      case 5: e.PushNum(Flag(bar.visible)); break;
    }
    return;
  }
  switch (c.selector) {
    case 0: e.PushNum(s.Align()); break;
    case 1: e.PushNum(s.Left()); break;
    case 2: e.PushNum(s.Height()); break;
    case 3: e.PushNum(s.Top()); break;
    case 4: e.PushNum(s.Width()); break;
    case 6: e.PushNum(s.Cursor); break;
    case 7: e.PushNum(Flag(s.Enabled())); break;
    case 8: e.PushNum(Flag(s.Visible())); break;
    case 9: e.PushNum(Flag(s.ShowsHints())); break;
    case 10: e.PushStr(s.Hint); break;
    case 11: e.PushNum(Flag(s.AutoScroll)); break;
    case 12: e.PushNum(s.Color()); break;
    case 13: e.PushNum(s.TabOrder()); break;
    // Keeps the low 32 bits of the handle as an unsigned number, so the result is never negative,
    // and a double holds every such value exactly. A handle of 0x100000010 would read as 16.
    case 16: e.PushNum(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s.Handle())))); break;
    case 24: e.PushNum(s.BorderStyle()); break;
    default: break;
  }
}

}  // namespace tailrun
