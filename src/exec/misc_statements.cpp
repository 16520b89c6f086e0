// The remaining statements that need nothing but the core: pausing, ending
// the run, the random seed, the data pointer, the environment, the decimal
// separator, the message queue, and the printer close.
#include <cmath>

#include "exec/executor.h"
#include "expr/evaluator.h"
#include "platform/platform.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "runtime/trace.h"

namespace tailrun {

bool kw_nop9() { return false; }
bool kw_nop39() { return false; }
bool kw_nop40() { return false; }
bool kw_nop42() { return false; }
bool kw_nop43() { return false; }
bool kw_nop51() { return false; }
bool kw_nop62() { return false; }
bool kw_nop63() { return false; }

bool kw_sleep() {
  double seconds = EvalNumber();
  int32_t ms = Round32(seconds * 1000.0);
  if (ms > 0) platform::SleepMilliseconds(static_cast<uint32_t>(ms));
  return false;
}

bool kw_end() {
  FinishTraceAndProfile();
  platform::ExitProcessNow(0);
}

bool kw_randomize() {
  rt.randomSeed = platform::TickCount();
  if (rt.code.U8() != kEndMark) rt.randomSeed = static_cast<uint32_t>(Round32(EvalNumber()));
  return false;
}

bool kw_restore() {
  int32_t offset = rt.code.I32();
  rt.dataPointer = static_cast<uint32_t>(static_cast<int64_t>(rt.dataStart) + offset);
  return false;
}

bool kw_set_env() {
  std::string s = EvalText();
  size_t p = s.find('=');
  if (p == std::string::npos) p = s.find(' ');
  if (p == std::string::npos) return false;  // no name: the system refuses, which is ignored
  platform::SetEnvironment(s.substr(0, p), s.substr(p + 1));
  return false;
}

bool kw_decimal_separator() {
  double n;
  std::string s;
  if (ExpressionEvaluator(n, s) == 1) {
    if (!s.empty()) rt.decimalSeparator = s[0];
  } else {
    rt.decimalSeparator = static_cast<char>(static_cast<uint8_t>(Round32(n)));
  }
  return false;
}

bool kw_doevents() {
  platform::ProcessPendingMessages();
  return false;
}

}  // namespace tailrun
