// The platform seam of the Windows fuzz driver, in place of the shipped
// one: the standard channels and error reports go nowhere, sleeps return at
// once, the clock is a counter (so that runs repeat), and the end of the
// process is answered to the bridge first. Files and directories are the
// system's: the driver runs in a Wine prefix without a drive for the host's
// root, inside a scratch folder.
#include <windows.h>

#include <cstdio>
#include <string>

#include "driver.h"
#include "platform/message_pump.h"
#include "platform/platform.h"
#include "runtime/errors.h"
#include "runtime/fuzzing.h"

namespace tailrun::platform {

uintptr_t gStackLimit = 0;
uint32_t gTicks = 0;

std::string OwnExecutablePath() { return {}; }
bool IsConsoleProcess() { return false; }
void WriteStdout(const char*, size_t) {}
bool WriteTextChannel(const char*, size_t) { return true; }
void ShowErrorReport(const std::string&, const std::string&, bool) {}

// The end statement may run inside a window procedure, below the system's
// frames, which no C++ error can unwind: the process ends, and the bridge
// starts the driver again for the next input.
void ExitProcessNow(int code) {
  winfuzz::SendAnswer(winfuzz::Ending::Exited, "");
  ::ExitProcess(static_cast<UINT>(code));
}

void RunOnLargeStack(void (*fn)(void*), void* arg, size_t) {
  MEMORY_BASIC_INFORMATION info;
  char here = 0;
  uintptr_t low = 0;
  if (VirtualQuery(&here, &info, sizeof info)) low = reinterpret_cast<uintptr_t>(info.AllocationBase);
  gStackLimit = low + (size_t(2) << 20);
  fn(arg);
}

bool ChangeDirectory(const std::string& path, int32_t& errorCode) {
  if (SetCurrentDirectoryA(path.c_str())) return true;
  errorCode = static_cast<int32_t>(GetLastError());
  return false;
}
bool MakeDirectory(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }
bool RemoveDir(const std::string& path) { return RemoveDirectoryA(path.c_str()) != 0; }
bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }
bool RenameFile(const std::string& from, const std::string& to) { return MoveFileA(from.c_str(), to.c_str()) != 0; }
int WriteWholeFile(const std::string&, const std::vector<uint8_t>&) { return 1; }
bool SetEnvironment(const std::string&, const std::string&) { return true; }

void ProcessPendingMessages() { CurrentMessagePump().processMessages(); }
void SleepMilliseconds(uint32_t) {}
uint32_t TickCount() { return gTicks += 16; }

}  // namespace tailrun::platform

namespace tailrun::fuzzing {

namespace {
// Statements per input, checked in rounds of kRound.
constexpr int64_t kMaxSteps = int64_t(1) << 15;
constexpr int32_t kRound = 1024;
int64_t gStepsDone = 0;
}  // namespace

int32_t gStepsLeft = 0;
bool gPathDependentError = false;

void StepsUsedUp() {
  gStepsDone += kRound - gStepsLeft;
  if (gStepsDone >= kMaxSteps)
    RaiseOutOfMemory("the fuzzing budget of " + std::to_string(kMaxSteps) + " statements is used up");
  gStepsLeft = kRound;
}

}  // namespace tailrun::fuzzing

namespace tailrun::winfuzz {

void BeginInput() {
  platform::gTicks = 0;
  fuzzing::gStepsLeft = fuzzing::kRound;
  fuzzing::gStepsDone = 0;
  fuzzing::gPathDependentError = false;
}

}  // namespace tailrun::winfuzz
