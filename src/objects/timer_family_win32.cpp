// Timers (type 49): toolkit timers whose ticks run the OnTimer handler.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {

// The handler position has a field of its own because Tag holds the timer's index.
class TTimers : public TTimer, public ObjectInstance {
 public:
  int32_t OnTimerPosition = 0;
};

TTimers& TimerAt(int32_t index) { return InstanceAt<TTimers>(kObjTimer, index); }

// Gives the handler position for a tick, and the timer's index through index. The position is 0
// until TimerWriteOnTimer has set one.
int32_t TimerLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* t = dynamic_cast<TTimers*>(sender);
  if (!t || event != EventKind::Timer) return 0;
  index = t->Tag;
  return t->OnTimerPosition;
}

std::unique_ptr<ObjectInstance> CreateTimer(int32_t index) {
  auto t = std::make_unique<TTimers>();
  // The index is stored once at creation, so a tick finds it without a search through the object
  // list.
  t->Tag = index;
  RegisterHandlerLookup(kObjTimer, TimerLookup);
  return t;
}

}  // namespace

extern const ObjectFamilyHooks kTimerHooks{.create = CreateTimer};

void TimerWriteInterval(const SelectorCall& c) {
  int32_t ms = ArgRounded();
  TimerAt(c.index).SetInterval(static_cast<uint32_t>(ms));
}
void TimerWriteEnabled(const SelectorCall& c) {
  bool on = ArgNonzeroBoolean();
  TimerAt(c.index).SetEnabled(on);
}
void TimerWriteOnTimer(const SelectorCall& c) {
  TTimers& t = TimerAt(c.index);
  // The position is stored before the event is connected, so a dispatched tick finds a handler in
  // place. A timer that never gets this selector has no event connected here.
  t.OnTimerPosition = ReadHandlerPosition();
  t.SetOnTimer(DispatchTimer);
}
void TimerReadInterval(const SelectorCall& c, Eval& e) { e.PushNum(TimerAt(c.index).Interval()); }
void TimerReadEnabled(const SelectorCall& c, Eval& e) { e.PushNum(TimerAt(c.index).Enabled() ? 1 : 0); }

}  // namespace tailrun
