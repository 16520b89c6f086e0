// Track bars (type 59): toolkit track bars whose Tag holds the OnChange
// handler position; the change event is connected at creation.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_parent.h"
#include "objects/object_model.h"
#include "toolkit/track_bar.h"

namespace tailrun {

namespace {

// Being both toolkit control and ObjectInstance, the object can be owned by the object list and
// recognised again as the sender of an event.
class TTrackBars : public TTrackBar, public ObjectInstance {};

TTrackBars& TrackAt(int32_t index) { return InstanceAt<TTrackBars>(kObjTrackBar, index); }

// Gives the position of the OnChange handler and the track bar's index, or 0 when there is nothing
// to run: another class of sender, another event, an empty Tag or a control missing from the list.
int32_t TrackLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* t = dynamic_cast<TTrackBars*>(sender);
  if (!t || event != EventKind::Change || t->Tag == 0) return 0;
  // IndexInList reports a missing control with a negative number, which must not be passed on as
  // an index.
  index = IndexInList(kObjTrackBar, t);
  return index < 0 ? 0 : t->Tag;
}

// The event is connected here for good; writing selector 24 later only changes Tag, which
// TrackLookup reads anew at each event.
std::unique_ptr<ObjectInstance> CreateTrackBar(int32_t) {
  auto t = std::make_unique<TTrackBars>();
  t->OnChange = DispatchChange;
  RegisterHandlerLookup(kObjTrackBar, TrackLookup);
  return t;
}

double Flag(bool v) { return v ? 1 : 0; }

// The system colour of window backgrounds, which a track bar always reports.
constexpr double kTrackBarColor = -2147483643.0;

}  // namespace

extern const ObjectFamilyHooks kTrackBarHooks{.create = CreateTrackBar};

// The operands of a selector must be read completely even where the value is then ignored, as in
// cases 7, 21 and 22. Otherwise the code that follows would be read from the wrong position.
// Selector numbers have the same meaning in TrackBarReadSelector.
void TrackBarWriteSelector(const SelectorCall& c) {
  TTrackBars& t = TrackAt(c.index);
  switch (c.selector) {
    // The mask drops everything above the low byte before the cast, so 256 acts as 0.
    case 0: t.SetAlign(static_cast<TAlign>(ArgRounded() & 0xFF)); break;
    case 1: t.SetLeft(ArgRounded()); break;
    case 2: t.SetHeight(ArgRounded()); break;
    case 3: t.SetTop(ArgRounded()); break;
    case 4: t.SetWidth(ArgRounded()); break;
    case 5: ReadParentOf(t); break;
    case 6: t.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 7: ArgNumber(); break;  // evaluated and discarded
    case 8: t.SetEnabled(ArgNonzeroBoolean()); break;
    case 9: t.SetVisible(ArgNonzeroBoolean()); break;
    // Clearing ParentShowHint makes the value just written count instead of the parent's.
    case 10: t.ShowHint = ArgNonzeroBoolean(), t.ParentShowHint = false; break;
    case 11: t.Hint = ArgText(); break;
    case 12: t.SetFrequency(ArgRounded()); break;
    case 13: t.SetLineSize(ArgRounded()); break;
    case 14: t.SetPageSize(ArgRounded()); break;
    case 15: t.SetMax(ArgRounded()); break;
    case 16: t.SetMin(ArgRounded()); break;
    case 17: t.SetPosition(ArgRounded()); break;
    case 18: t.SetSelEnd(ArgRounded()); break;
    case 19: t.SetSelStart(ArgRounded()); break;
    // Only 1 means vertical; 0, 2 and negative numbers all give horizontal.
    case 20: t.SetOrientation(ArgRounded() == 1 ? trVertical : trHorizontal); break;
    case 21: {
      const int32_t v = ArgRounded();
      // Checked before the cast, so that SetTickMarks receives only values from 0 to tmBoth. Other
      // numbers leave the tick marks unchanged.
      if (v >= 0 && v <= tmBoth) t.SetTickMarks(static_cast<TTickMark>(v));
      break;
    }
    case 22: {
      const int32_t v = ArgRounded();
      // The same rule with tsManual as the upper end: -1 or a number above it keeps the current
      // style.
      if (v >= 0 && v <= tsManual) t.SetTickStyle(static_cast<TTickStyle>(v));
      break;
    }
    case 23: t.SetTabOrder(ArgRounded()); break;
    // Handler position 0 means no handler to TrackLookup.
    case 24: t.Tag = ReadHandlerPosition(); break;
    case 25: {
      // This operand is enclosed in separators, unlike the plain property values above, and both
      // have to be skipped.
      SkipSeparator();
      const int32_t v = ArgRounded();
      SkipSeparator();
      t.SetTick(v);
      break;
    }
    case 26: t.PopupMenu = ReadPopupMenuOperand(); break;
    default: break;
  }
}

// Selectors 5, 24, 25 and 26 have no value to read and push nothing, like unknown ones. No case
// here takes an operand.
void TrackBarReadSelector(const SelectorCall& c, Eval& e) {
  TTrackBars& t = TrackAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(t.Align()); break;
    case 1: e.PushNum(t.Left()); break;
    case 2: e.PushNum(t.Height()); break;
    case 3: e.PushNum(t.Top()); break;
    case 4: e.PushNum(t.Width()); break;
    case 6: e.PushNum(t.Cursor); break;
    // Independent of the track bar's state, since writing selector 7 stores nothing. The number is
    // 0x80000005 read as a signed 32-bit integer: -2147483648 + 5.
    case 7: e.PushNum(kTrackBarColor); break;
    case 8: e.PushNum(Flag(t.Enabled())); break;
    case 9: e.PushNum(Flag(t.Visible())); break;
    case 10: e.PushNum(Flag(t.ShowsHints())); break;
    case 11: e.PushStr(t.Hint); break;
    case 12: e.PushNum(t.Frequency()); break;
    case 13: e.PushNum(t.LineSize()); break;
    case 14: e.PushNum(t.PageSize()); break;
    case 15: e.PushNum(t.Max()); break;
    case 16: e.PushNum(t.Min()); break;
    case 17: e.PushNum(t.Position()); break;
    case 18: e.PushNum(t.SelEnd()); break;
    case 19: e.PushNum(t.SelStart()); break;
    case 20: e.PushNum(t.Orientation()); break;
    case 21: e.PushNum(t.TickMarks()); break;
    case 22: e.PushNum(t.TickStyle()); break;
    case 23: e.PushNum(t.TabOrder()); break;
    default: break;
  }
}

}  // namespace tailrun
