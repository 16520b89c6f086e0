// Where the driver's time goes: every input passes through the phases of
// driver.h (waiting for it, the reset of the runtime state, the run, the
// release at a normal end, the answer), and every kEvery inputs one line
// with the milliseconds per input of each goes to the driver's own
// standard error (the bridge's TAILRUN_WIN_DRIVER_LOG). The reset and the
// release are the runtime's InitRuntime and ShutdownRuntime, which the link
// wraps (--wrap, CMakeLists.txt). The reset also releases what the input
// before left behind when it stopped at an error.
#include <windows.h>

#include <cstdio>

#include "driver.h"

extern "C" void __real__ZN7tailrun11InitRuntimeEv();
extern "C" void __real__ZN7tailrun15ShutdownRuntimeEv();

namespace tailrun::winfuzz {

namespace {

constexpr uint32_t kEvery = 1000;
constexpr int kPhases = 5;
const char* const kPhaseNames[kPhases] = {"wait", "reset", "run", "release", "answer"};

HANDLE gLog = INVALID_HANDLE_VALUE;
double gMillisecondsPerCount = 0;
Phase gPhase = Phase::Wait;
int64_t gPhaseStart = 0;
int64_t gSpent[kPhases] = {};
uint32_t gInputs = 0;

int64_t Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

void WriteFigures() {
  char line[256];
  int n = std::snprintf(line, sizeof line, "driver: %lu inputs, ms per input of the last %lu:",
                        static_cast<unsigned long>(gInputs), static_cast<unsigned long>(kEvery));
  for (int i = 0; i < kPhases; ++i) {
    n += std::snprintf(line + n, sizeof line - n, " %s %.2f", kPhaseNames[i], gSpent[i] * gMillisecondsPerCount / kEvery);
    gSpent[i] = 0;
  }
  n += std::snprintf(line + n, sizeof line - n, "\n");
  DWORD written = 0;
  WriteFile(gLog, line, static_cast<DWORD>(n), &written, nullptr);
}

}  // namespace

void StartTiming(void* log) {
  gLog = log;
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  gMillisecondsPerCount = 1000.0 / static_cast<double>(f.QuadPart);
  gPhaseStart = Now();
}

Phase EnterPhase(Phase phase) {
  int64_t now = Now();
  gSpent[static_cast<int>(gPhase)] += now - gPhaseStart;
  gPhaseStart = now;
  Phase was = gPhase;
  gPhase = phase;
  return was;
}

void InputTimed() {
  if (++gInputs % kEvery == 0) WriteFigures();
}

}  // namespace tailrun::winfuzz

// tailrun::InitRuntime
extern "C" void __wrap__ZN7tailrun11InitRuntimeEv() {
  using namespace tailrun::winfuzz;
  Phase was = EnterPhase(Phase::Reset);
  __real__ZN7tailrun11InitRuntimeEv();
  EnterPhase(was);
}

// tailrun::ShutdownRuntime
extern "C" void __wrap__ZN7tailrun15ShutdownRuntimeEv() {
  using namespace tailrun::winfuzz;
  Phase was = EnterPhase(Phase::Release);
  __real__ZN7tailrun15ShutdownRuntimeEv();
  EnterPhase(was);
}
