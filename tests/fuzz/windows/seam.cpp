// What the Windows fuzz driver changes of the shipped platform seam
// (platform_win32.cpp, linked as it is): the link wraps these functions
// (--wrap, CMakeLists.txt), so that every call of them from the runtime
// comes here. Error reports show no message box, sleeps return at once, the
// clock is a counter (so that runs repeat), and the end of the process is
// answered to the bridge first. The standard channels are the null device
// (driver.cpp); files and directories are the system's, inside the driver's
// Wine prefix, which has no drive for the host's root. Library calls load
// and find their functions as always, but call nothing: a system function
// given made-up arguments fails in the system, not in the runtime.
#include <windows.h>

#include <cstdint>
#include <string>

#include "driver.h"
#include "ffi/native.h"
#include "runtime/errors.h"
#include "runtime/fuzzing.h"
#include "statement_budget.h"

namespace {
uint32_t gTicks = 0;
}  // namespace

// tailrun::platform::ShowErrorReport
extern "C" void __wrap__ZN7tailrun8platform15ShowErrorReportERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_b(
    const std::string&, const std::string&, bool) {}

// tailrun::platform::ExitProcessNow. The end statement may run inside a
// window procedure, below the system's frames, which no C++ error can
// unwind: the process ends, and the bridge starts the driver again for the
// next input.
extern "C" [[noreturn]] void __wrap__ZN7tailrun8platform14ExitProcessNowEi(int code) {
  tailrun::winfuzz::SendAnswer(tailrun::winfuzz::Ending::Exited, "");
  ::ExitProcess(static_cast<UINT>(code));
}

// tailrun::platform::SleepMilliseconds
extern "C" void __wrap__ZN7tailrun8platform17SleepMillisecondsEj(uint32_t) {}

// tailrun::platform::TickCount
extern "C" uint32_t __wrap__ZN7tailrun8platform9TickCountEv() { return gTicks += 16; }

// tailrun::ffi::NativeCall: every result is zero.
extern "C" tailrun::ffi::NativeResult
__wrap__ZN7tailrun3ffi10NativeCallEPvPKjjRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESB_(
    void*, const uint32_t*, size_t, const std::string&, const std::string&) {
  return tailrun::ffi::NativeResult{};
}

namespace tailrun::winfuzz {

namespace {
// Statements between looks at the clock. Under Wine one statement can take
// milliseconds (a message dialog made and ended, a window created), so each
// input also has a budget of time (kInputMilliseconds); a declaration
// counts a statement for every object it makes.
constexpr int32_t kRound = 16;
DWORD gStartTicks = 0;

void CheckTime() {
  if (GetTickCount() - gStartTicks > kInputMilliseconds) {
    fuzzing::gPathDependentError = true;
    RaiseOutOfMemory("the fuzzing budget of time is used up");
  }
}
}  // namespace

void BeginInput() {
  gTicks = 0;
  gStartTicks = GetTickCount();
  fuzz::StartStatementBudget(kRound, CheckTime);
}

}  // namespace tailrun::winfuzz
