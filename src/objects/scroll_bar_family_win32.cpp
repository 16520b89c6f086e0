// Scroll bars (type 54): toolkit scroll bars with their event slots;
// Tag = index. The change event is connected at creation, the others when
// a handler is assigned.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/scroll_bar.h"

namespace tailrun {

namespace {

class TScrollBars : public ControlWrapper<TScrollBar> {};

TScrollBars& ScrollBarAt(int32_t index) { return InstanceAt<TScrollBars>(kObjScrollBar, index); }

std::unique_ptr<ObjectInstance> CreateScrollBar(int32_t index) {
  auto s = std::make_unique<TScrollBars>();
  s->Tag = index;
  s->OnChange = DispatchChange;
  return s;
}

}  // namespace

extern const ObjectFamilyHooks kScrollBarHooks{.create = CreateScrollBar};

// An ordinal outside the kinds leaves the kind as it was.
void ScrollBarWriteKind(const SelectorCall& c) {
  const int32_t k = ArgRounded();
  if (k >= sbHorizontal && k <= sbVertical) ScrollBarAt(c.index).SetKind(static_cast<TScrollBarKind>(k));
}
void ScrollBarWriteLargeChange(const SelectorCall& c) {
  ScrollBarAt(c.index).LargeChange = static_cast<uint16_t>(ArgRounded());
}
void ScrollBarWriteSmallChange(const SelectorCall& c) {
  ScrollBarAt(c.index).SmallChange = static_cast<uint16_t>(ArgRounded());
}
void ScrollBarWriteMin(const SelectorCall& c) { ScrollBarAt(c.index).SetMin(ArgRounded()); }
void ScrollBarWriteMax(const SelectorCall& c) { ScrollBarAt(c.index).SetMax(ArgRounded()); }
void ScrollBarWritePosition(const SelectorCall& c) { ScrollBarAt(c.index).SetPosition(ArgRounded()); }

void ScrollBarReadKind(const SelectorCall& c, Eval& e) { e.PushNum(ScrollBarAt(c.index).Kind()); }
void ScrollBarReadLargeChange(const SelectorCall& c, Eval& e) { e.PushNum(ScrollBarAt(c.index).LargeChange); }
void ScrollBarReadSmallChange(const SelectorCall& c, Eval& e) { e.PushNum(ScrollBarAt(c.index).SmallChange); }
void ScrollBarReadMin(const SelectorCall& c, Eval& e) { e.PushNum(ScrollBarAt(c.index).Min()); }
void ScrollBarReadMax(const SelectorCall& c, Eval& e) { e.PushNum(ScrollBarAt(c.index).Max()); }
void ScrollBarReadPosition(const SelectorCall& c, Eval& e) { e.PushNum(ScrollBarAt(c.index).Position()); }

}  // namespace tailrun
