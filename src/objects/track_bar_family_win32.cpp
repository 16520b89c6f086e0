// Track bars (type 59): toolkit track bars with their event slot;
// Tag = index. The change event is connected at creation.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/track_bar.h"

namespace tailrun {

namespace {

class TTrackBars : public ControlWrapper<TTrackBar> {};

TTrackBars& TrackAt(int32_t index) { return InstanceAt<TTrackBars>(kObjTrackBar, index); }

std::unique_ptr<ObjectInstance> CreateTrackBar(int32_t index) {
  auto t = std::make_unique<TTrackBars>();
  t->Tag = index;
  t->OnChange = DispatchChange;
  return t;
}

// The system colour of window backgrounds, which a track bar always reports.
constexpr double kTrackBarColor = -2147483643.0;

}  // namespace

extern const ObjectFamilyHooks kTrackBarHooks{.create = CreateTrackBar};

void TrackBarWriteColor(const SelectorCall&) { ArgNumber(); }  // evaluated and discarded
void TrackBarWriteFrequency(const SelectorCall& c) { TrackAt(c.index).SetFrequency(ArgRounded()); }
void TrackBarWriteLineSize(const SelectorCall& c) { TrackAt(c.index).SetLineSize(ArgRounded()); }
void TrackBarWritePageSize(const SelectorCall& c) { TrackAt(c.index).SetPageSize(ArgRounded()); }
void TrackBarWriteMax(const SelectorCall& c) { TrackAt(c.index).SetMax(ArgRounded()); }
void TrackBarWriteMin(const SelectorCall& c) { TrackAt(c.index).SetMin(ArgRounded()); }
void TrackBarWritePosition(const SelectorCall& c) { TrackAt(c.index).SetPosition(ArgRounded()); }
void TrackBarWriteSelEnd(const SelectorCall& c) { TrackAt(c.index).SetSelEnd(ArgRounded()); }
void TrackBarWriteSelStart(const SelectorCall& c) { TrackAt(c.index).SetSelStart(ArgRounded()); }
// An ordinal outside an enumeration leaves the property as it was.
void TrackBarWriteOrientation(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= trHorizontal && v <= trVertical) TrackAt(c.index).SetOrientation(static_cast<TTrackBarOrientation>(v));
}
void TrackBarWriteTickMarks(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= 0 && v <= tmBoth) TrackAt(c.index).SetTickMarks(static_cast<TTickMark>(v));
}
void TrackBarWriteTickStyle(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= 0 && v <= tsManual) TrackAt(c.index).SetTickStyle(static_cast<TTickStyle>(v));
}
// A separator, the position of the tick, a separator.
void TrackBarWriteSetTick(const SelectorCall& c) {
  SkipSeparator();
  const int32_t v = ArgRounded();
  SkipSeparator();
  TrackAt(c.index).SetTick(v);
}

void TrackBarReadColor(const SelectorCall&, Eval& e) { e.PushNum(kTrackBarColor); }
void TrackBarReadFrequency(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).Frequency()); }
void TrackBarReadLineSize(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).LineSize()); }
void TrackBarReadPageSize(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).PageSize()); }
void TrackBarReadMax(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).Max()); }
void TrackBarReadMin(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).Min()); }
void TrackBarReadPosition(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).Position()); }
void TrackBarReadSelEnd(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).SelEnd()); }
void TrackBarReadSelStart(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).SelStart()); }
void TrackBarReadOrientation(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).Orientation()); }
void TrackBarReadTickMarks(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).TickMarks()); }
void TrackBarReadTickStyle(const SelectorCall& c, Eval& e) { e.PushNum(TrackAt(c.index).TickStyle()); }

}  // namespace tailrun
