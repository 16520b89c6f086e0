// Timers (type 49): toolkit timers whose ticks run the OnTimer handler.
#include <memory>

#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {

class TTimers : public EventWrapper<TTimer> {};

TTimers& TimerAt(int32_t index) { return InstanceAt<TTimers>(kObjTimer, index); }

std::unique_ptr<ObjectInstance> CreateTimer(int32_t index) {
  auto t = std::make_unique<TTimers>();
  t->Tag = index;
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
void TimerReadInterval(const SelectorCall& c, Eval& e) { e.PushNum(TimerAt(c.index).Interval()); }
void TimerReadEnabled(const SelectorCall& c, Eval& e) { e.PushNum(TimerAt(c.index).Enabled() ? 1 : 0); }

}  // namespace tailrun
