#include <memory>
#include <vector>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/timer_family.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {

// A toolkit timer with the handler position of its tick.
class TTimers : public toolkit::TTimer {
 public:
  int32_t OnTimerPosition = 0;
};

std::vector<std::unique_ptr<TTimers>> gTimers;

TTimers& Timer(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= gTimers.size()) RaiseListIndex(index);
  return *gTimers[static_cast<size_t>(index)];
}

int32_t TimerLookup(toolkit::TComponent* sender, EventKind event, int32_t& index) {
  auto* t = dynamic_cast<TTimers*>(sender);
  if (!t || event != EventKind::Timer) return 0;
  index = t->Tag;
  return t->OnTimerPosition;
}

}  // namespace

void CreateTimer(int32_t index) {
  auto t = std::make_unique<TTimers>();
  t->Tag = index;
  if (gTimers.empty()) RegisterHandlerLookup(kTimerType, TimerLookup);
  gTimers.push_back(std::move(t));
}

size_t TimerCount() { return gTimers.size(); }
void ResetTimers() { gTimers.clear(); }

void TimerWrite(int32_t index, uint8_t selector) {
  TTimers& t = Timer(index);
  switch (selector) {
    case 0: t.SetInterval(static_cast<uint32_t>(Round32(EvalNumber()))); break;
    case 1: t.SetEnabled(EvalNumber() != 0); break;
    case 2:
      t.OnTimerPosition = rt.code.I32();
      t.SetOnTimer(DispatchTimer);
      break;
    default: break;
  }
}

void TimerRead(int32_t index, uint8_t selector, Eval& e) {
  TTimers& t = Timer(index);
  switch (selector) {
    case 0: e.PushNum(t.Interval()); break;
    case 1: e.PushNum(t.Enabled() ? 1 : 0); break;
    default: break;
  }
}

}  // namespace tailrun
