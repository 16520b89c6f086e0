// The platform seam of the fuzz targets. Nothing an image does may leave the
// process: no files or directories are touched (but for the scratch folder
// of the file-stream target), nothing is written to the
// standard channels, the environment stays as it is, sleeps return at once,
// the clock is a counter (so that runs repeat exactly), no socket is ever
// made or looked up, and the end statement unwinds to the harness instead of
// ending the fuzzer.
#include "fuzz_support.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <malloc.h>
#include <sanitizer/allocator_interface.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "platform/file_handles.h"
#include "platform/memory_access.h"
#include "platform/clock_locale.h"
#include "platform/platform.h"
#include "platform/sockets.h"
#include "runtime/errors.h"
#include "runtime/fuzzing.h"
#include "statement_budget.h"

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

void (*gPumpMessages)() = nullptr;

// The scratch folder of the file streams.
namespace {
bool gScratch = false;
std::string gScratchDir;
std::set<int> gScratchFiles;  // descriptors open now
int64_t gScratchWritten = 0;
// Bytes written per input, and the farthest position a stream may seek to.
constexpr int64_t kMaxScratchBytes = int64_t(8) << 20;
constexpr int64_t kMaxScratchOffset = int64_t(64) << 20;

// The file in the scratch folder for a name: its last part, letters,
// digits, dots, dashes and underscores only.
std::string ScratchPath(const std::string& name) {
  const size_t slash = name.find_last_of("/\\:");
  std::string clean;
  for (char c : name.substr(slash == std::string::npos ? 0 : slash + 1))
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') clean += c;
  if (clean.find_first_not_of('.') == std::string::npos) clean = "unnamed";
  if (clean.size() > 64) clean.resize(64);
  return gScratchDir + "/" + clean;
}

bool IsScratchFile(platform::FileHandle h) { return h >= 0 && h <= INT32_MAX && gScratchFiles.count(static_cast<int>(h)); }

// Every file closed and removed: each input starts with an empty folder.
void ClearScratchFolder() {
  for (int fd : gScratchFiles) ::close(fd);
  gScratchFiles.clear();
  gScratchWritten = 0;
  if (DIR* dir = ::opendir(gScratchDir.c_str())) {
    while (const dirent* e = ::readdir(dir))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        ::unlink((gScratchDir + "/" + e->d_name).c_str());
    ::closedir(dir);
  }
}
}  // namespace

void UseScratchFolder(bool on) {
  gScratch = on;
  if (on && gScratchDir.empty()) {
    char dir[] = "/tmp/tailrun-fuzz-XXXXXX";
    if (::mkdtemp(dir)) gScratchDir = dir;
    else gScratch = false;
  }
}

platform::FileHandle ScratchOpen(const std::string& name, bool create, int access) {
  if (!gScratch) return platform::kNoFile;
  const int flags = create ? O_RDWR | O_CREAT | O_TRUNC : access == 1 ? O_WRONLY : access == 2 ? O_RDWR : O_RDONLY;
  const int fd = ::open(ScratchPath(name).c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) return platform::kNoFile;
  gScratchFiles.insert(fd);
  return fd;
}

int64_t ScratchRead(platform::FileHandle h, void* to, int64_t n) {
  if (!IsScratchFile(h) || n < 0) return -1;
  const ssize_t r = ::read(static_cast<int>(h), to, static_cast<size_t>(n));
  return r < 0 ? -1 : r;
}

int64_t ScratchWrite(platform::FileHandle h, const void* from, int64_t n) {
  if (!IsScratchFile(h) || n < 0 || gScratchWritten + n > kMaxScratchBytes) return -1;
  const ssize_t r = ::write(static_cast<int>(h), from, static_cast<size_t>(n));
  if (r < 0) return -1;
  gScratchWritten += r;
  return r;
}

int64_t ScratchSeek(platform::FileHandle h, int64_t offset, int origin) {
  if (!IsScratchFile(h)) return -1;
  const int fd = static_cast<int>(h);
  const off_t here = ::lseek(fd, 0, SEEK_CUR), end = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, here, SEEK_SET);
  const int64_t base = origin == 1 ? here : origin == 2 ? end : 0;
  if (here < 0 || end < 0 || offset > kMaxScratchOffset || offset < -kMaxScratchOffset) return -1;
  const int64_t to = base + offset;
  if (to < 0 || to > kMaxScratchOffset) return -1;
  return ::lseek(fd, static_cast<off_t>(to), SEEK_SET);
}

void ScratchClose(platform::FileHandle h) {
  if (!IsScratchFile(h)) return;
  ::close(static_cast<int>(h));
  gScratchFiles.erase(static_cast<int>(h));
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
void ProcessPendingMessages() {
  if (fuzz::gPumpMessages) fuzz::gPumpMessages();
}
void SleepMilliseconds(uint32_t) {}

uint32_t gTicks = 0;
uint32_t TickCount() { return gTicks += 16; }
uint32_t SystemTickMilliseconds() { return gTicks += 16; }
LocalDateTime LocalNow() { return LocalDateTime{2024, 2, 29, 23, 59, 58}; }

// File streams: no file opens unless a target asked for the scratch
// folder (fuzz::UseScratchFolder). Raw addresses are never read or written
// (and a run that tries depends on where the heap put things).
FileHandle StreamFileCreate(const std::string& path) { return fuzz::ScratchOpen(path, true, 2); }
FileHandle StreamFileOpen(const std::string& path, int access) { return fuzz::ScratchOpen(path, false, access); }
int64_t StreamFileRead(FileHandle h, void* to, int64_t n) { return fuzz::ScratchRead(h, to, n); }
int64_t StreamFileWrite(FileHandle h, const void* from, int64_t n) { return fuzz::ScratchWrite(h, from, n); }
int64_t StreamFileSeek(FileHandle h, int64_t offset, int origin) { return fuzz::ScratchSeek(h, offset, origin); }
void StreamFileClose(FileHandle h) { fuzz::ScratchClose(h); }
bool CopyFromAddress(void*, uintptr_t, size_t) {
  fuzzing::gReadAnAddress = true;
  return false;
}
bool CopyToAddress(uintptr_t, const void*, size_t) {
  fuzzing::gReadAnAddress = true;
  return false;
}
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

namespace tailrun::fuzz {

namespace {
// Statements between checks of the heap.
constexpr int32_t kRound = 1024;
// Live heap an input may hold (libFuzzer stops the process at 2 GiB RSS;
// AddressSanitizer's quarantine and shadow come on top).
constexpr size_t kMaxHeapBytes = size_t(384) << 20;

size_t gHeapAtStart = 0;

// Live heap: AddressSanitizer's count, or the C library's in the build
// without sanitizers (coverage counts).
size_t LiveHeap() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  return __sanitizer_get_current_allocated_bytes();
#endif
#endif
  return mallinfo2().uordblks;
}

void CheckHeap() {
  if (LiveHeap() > gHeapAtStart + kMaxHeapBytes) {
    fuzzing::gPathDependentError = true;
    RaiseOutOfMemory("the fuzzing budget of heap is used up");
  }
}
}  // namespace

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
  if (gScratch) ClearScratchFolder();
  StartStatementBudget(kRound, CheckHeap);
  gHeapAtStart = LiveHeap();
}

}  // namespace tailrun::fuzz

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The resident size of a host target is what an input may hold (the heap
// budget above, 384 MB) and what AddressSanitizer keeps beside it: freed
// blocks in quarantine (256 MB by default, 64 here) and free memory in its
// caches, given back to the system every half second. With the defaults, a
// 30-minute run of the decoded target, whose inputs run twice, reached 1,858
// of libFuzzer's 2,048 MB (its peak: 478 MB live and 255 MB in quarantine).
extern "C" const char* __asan_default_options() {
  return "allocator_release_to_os_interval_ms=500:quarantine_size_mb=64";
}
#endif
#endif
