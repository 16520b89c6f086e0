// The platform seam of the fuzz targets. Nothing an image does may leave the
// process: no files or directories are touched, nothing is written to the
// standard channels, the environment stays as it is, sleeps return at once,
// the clock is a counter (so that runs repeat exactly), no socket is ever
// made or looked up, and the end statement unwinds to the harness instead of
// ending the fuzzer.
#include "fuzz_support.h"

#include <arpa/inet.h>

#include <sanitizer/allocator_interface.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "platform/file_handles.h"
#include "platform/memory_access.h"
#include "platform/clock_locale.h"
#include "platform/platform.h"
#include "platform/sockets.h"
#include "runtime/errors.h"
#include "runtime/fuzzing.h"

namespace tailrun::fuzz {
namespace {
bool gCapturing = false;
std::string gCaptured;
// Output kept per input, beyond which only the length counts.
constexpr size_t kMaxCapture = size_t(1) << 20;
size_t gCapturedLength = 0;
}  // namespace

void StartCapture() {
  gCapturing = true;
  gCaptured.clear();
  gCapturedLength = 0;
}

std::string TakeCapture() {
  gCapturing = false;
  std::string s;
  s.swap(gCaptured);
  s += "\n[output length " + std::to_string(gCapturedLength) + "]";
  return s;
}

void Capture(const char* data, size_t size) {
  if (!gCapturing) return;
  gCapturedLength += size;
  if (gCaptured.size() < kMaxCapture) gCaptured.append(data, std::min(size, kMaxCapture - gCaptured.size()));
}

}  // namespace tailrun::fuzz

namespace tailrun::platform {

uintptr_t gStackLimit = 0;

std::string OwnExecutablePath() { return {}; }
bool IsConsoleProcess() { return true; }
void WriteStdout(const char* data, size_t size) { fuzz::Capture(data, size); }
bool WriteTextChannel(const char* data, size_t size) {
  fuzz::Capture(data, size);
  return true;
}
void ShowErrorReport(const std::string&, const std::string& text, bool) { fuzz::Capture(text.data(), text.size()); }
void ExitProcessNow(int code) { throw fuzz::ProcessExit{code}; }

void RunOnLargeStack(void (*fn)(void*), void* arg, size_t) {
  fuzz::BeginInput();
  fn(arg);
}

bool ChangeDirectory(const std::string&, int32_t& errorCode) {
  errorCode = 3;
  return false;
}
bool MakeDirectory(const std::string&) { return false; }
bool RemoveDir(const std::string&) { return false; }
bool RemoveFile(const std::string&) { return false; }
bool RenameFile(const std::string&, const std::string&) { return false; }
int WriteWholeFile(const std::string&, const std::vector<uint8_t>&) { return 0; }
bool SetEnvironment(const std::string&, const std::string&) { return true; }
void ProcessPendingMessages() {}
void SleepMilliseconds(uint32_t) {}

uint32_t gTicks = 0;
uint32_t TickCount() { return gTicks += 16; }
uint32_t SystemTickMilliseconds() { return gTicks += 16; }
LocalDateTime LocalNow() { return LocalDateTime{2024, 2, 29, 23, 59, 58}; }

// File streams never open a file; raw addresses are never read or written.
FileHandle StreamFileCreate(const std::string&) { return kNoFile; }
FileHandle StreamFileOpen(const std::string&, int) { return kNoFile; }
int64_t StreamFileRead(FileHandle, void*, int64_t) { return -1; }
int64_t StreamFileWrite(FileHandle, const void*, int64_t) { return -1; }
int64_t StreamFileSeek(FileHandle, int64_t, int) { return -1; }
void StreamFileClose(FileHandle) {}
bool CopyFromAddress(void*, uintptr_t, size_t) { return false; }
bool CopyToAddress(uintptr_t, const void*, size_t) { return false; }
uintptr_t ModuleInstance() { return 0x400000; }

// Sockets: nothing reaches the network. No socket can be made; a handle the
// image invents receives nothing (as from a closed peer) and fails the rest.
void SocketsStartup() {}
void SocketsCleanup() {}
int32_t SocketOpen(int32_t, int32_t, int32_t) { return -1; }
int32_t SocketBind(int32_t, const SocketAddress&) { return -1; }
int32_t SocketListen(int32_t, int32_t) { return -1; }
int32_t SocketAccept(int32_t) { return -1; }
int32_t SocketConnect(int32_t, const SocketAddress&) { return -1; }
int32_t SocketSend(int32_t, const char*, int32_t) { return -1; }
int32_t SocketReceive(int32_t, char*, int32_t, bool) { return 0; }
int32_t SocketClose(int32_t) { return -1; }
int32_t SocketsReadable(const int32_t*, int) { return -1; }
bool SocketPeerAddress(int32_t, uint32_t&) { return false; }
bool ParseDottedAddress(const std::string& text, uint32_t& addressNet) {
  in_addr_t a = inet_addr(text.c_str());
  if (a == INADDR_NONE) return false;
  addressNet = a;
  return true;
}
bool LookupHost(const std::string&, uint32_t&, std::string&) { return false; }
std::string LocalHostName() { return "fuzzhost"; }
bool SocketAsyncSelect(int32_t, uintptr_t, uint32_t, int32_t) { return false; }

}  // namespace tailrun::platform

namespace tailrun::fuzzing {

namespace {
// Statements per input, checked in rounds of kRound.
constexpr int64_t kMaxSteps = int64_t(1) << 15;
constexpr int32_t kRound = 1024;
// Live heap an input may hold (libFuzzer stops the process at 2 GiB RSS;
// AddressSanitizer's quarantine and shadow come on top).
constexpr size_t kMaxHeapBytes = size_t(384) << 20;

int64_t gStepsDone = 0;
size_t gHeapAtStart = 0;
}  // namespace

int32_t gStepsLeft = 0;

void StepsUsedUp() {
  gStepsDone += kRound - gStepsLeft;
  if (gStepsDone >= kMaxSteps)
    RaiseOutOfMemory("the fuzzing budget of " + std::to_string(kMaxSteps) + " statements is used up");
  size_t heap = __sanitizer_get_current_allocated_bytes();
  if (heap > gHeapAtStart + kMaxHeapBytes) RaiseOutOfMemory("the fuzzing budget of heap is used up");
  gStepsLeft = kRound;
}

}  // namespace tailrun::fuzzing

namespace tailrun::fuzz {

void BeginInput() {
  // The limit lies a fixed distance below the harness's frame, well inside
  // the thread's stack (8 MiB by default; less if the soft limit says so),
  // leaving room for the error path and for AddressSanitizer's larger frames.
  size_t room = size_t(8) << 20;
  rlimit rl{};
  if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < room)
    room = static_cast<size_t>(rl.rlim_cur);
  char here;
  platform::gStackLimit = reinterpret_cast<uintptr_t>(&here) - room / 2;
  platform::gTicks = 0;
  fuzzing::gStepsLeft = fuzzing::kRound;
  fuzzing::gStepsDone = 0;
  fuzzing::gHeapAtStart = __sanitizer_get_current_allocated_bytes();
}

}  // namespace tailrun::fuzz
