// The timer family (type 49): toolkit timers with an OnTimer handler slot.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tailrun {

class Eval;
inline constexpr uint8_t kTimerType = 49;

void CreateTimer(int32_t index);
size_t TimerCount();
void ResetTimers();
void TimerWrite(int32_t index, uint8_t selector);
void TimerRead(int32_t index, uint8_t selector, Eval& e);

}  // namespace tailrun
