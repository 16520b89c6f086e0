// POSIX implementation of the platform seam (the host build).
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"

namespace tailrun::platform {

// RunOnLargeStack sets this before it calls fn; while it is 0, StackNearlyExhausted cannot report
// true, since no frame address is below 0.
uintptr_t gStackLimit = 0;

std::string OwnExecutablePath() {
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  // readlink puts no terminator after the path, so the string is built from the returned length.
  return std::string(buf.data(), static_cast<size_t>(n));
}

bool IsConsoleProcess() { return true; }

// A write may take only part of the bytes, so the loop moves on by the count taken until nothing
// is left. A signal that interrupts the call (EINTR) is a reason to repeat it; another error ends
// the loop with false, and bytes written before it stay written.
static bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void WriteStdout(const char* data, size_t size) { (void)WriteAll(1, data, size); }

bool WriteTextChannel(const char* data, size_t size) { return WriteAll(1, data, size); }

void ShowErrorReport(const std::string& title, const std::string& text, bool) {
  std::string line = title + ": " + text + "\n";
  (void)WriteAll(2, line.data(), line.size());
}

// _exit skips atexit handlers, static destructors and the flush of stdio buffers, so output still
// held in a FILE is lost.
void ExitProcessNow(int code) { _exit(code); }

namespace {
struct StackJob {
  void (*fn)(void*);
  void* arg;
  size_t bytes;
};

void* StackThread(void* p) {
  auto* job = static_cast<StackJob*>(p);
  char here;
  // Keep a generous margin below the recorded limit: sanitizer builds use
  // larger frames and the error path needs room of its own.
  uintptr_t top = reinterpret_cast<uintptr_t>(&here);
  // Stacks grow downwards, so the limit lies seven eighths of the size below this frame. With 64
  // MiB the limit is 56 MiB down, which leaves about 8 MiB for the error path.
  gStackLimit = top - job->bytes + (job->bytes / 8);
  job->fn(job->arg);
  return nullptr;
}
}  // namespace

void RunOnLargeStack(void (*fn)(void*), void* arg, size_t stackBytes) {
  // The new thread gets a pointer to this local; it stays valid because pthread_join keeps this
  // function from returning before the thread has ended.
  StackJob job{fn, arg, stackBytes};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stackBytes);
  pthread_t thread;
  if (pthread_create(&thread, &attr, StackThread, &job) != 0) {
    // No thread: run here with the current stack's soft limit.
    char here;
    // The size of the current stack is not asked for: the limit is set at a fixed 6 MiB below this
    // frame.
    gStackLimit = reinterpret_cast<uintptr_t>(&here) - (size_t(6) << 20);
    fn(arg);
  } else {
    pthread_join(thread, nullptr);
  }
  pthread_attr_destroy(&attr);
}

// The error numbers follow Windows: a missing directory gives 3, and every other failure, such as
// a file in place of a directory, gives 5. On success errorCode is left as it was.
bool ChangeDirectory(const std::string& path, int32_t& errorCode) {
  if (chdir(path.c_str()) == 0) return true;
  errorCode = errno == ENOENT ? 3 : 5;  // path not found / access denied
  return false;
}
bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }
bool RemoveDir(const std::string& path) { return rmdir(path.c_str()) == 0; }
bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }
bool RenameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

int WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 1;
  // An empty vector may have a null data pointer, so fwrite is skipped and an empty file counts as
  // written. A short count gives 2, and the partial file stays on disk.
  bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  return written ? 0 : 2;
}

bool SetEnvironment(const std::string& name, const std::string& value) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  // The last argument, 1, replaces a value that already exists.
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

// A host process has no window messages.
void ProcessPendingMessages() {}

void SleepMilliseconds(uint32_t ms) {
  // Splits the time because tv_nsec must stay below one second: 2500 ms becomes 2 s and
  // 500,000,000 ns.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep stores the time left in ts when a signal interrupts it, so the next round sleeps
  // only the rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

uint32_t TickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The sum is built in 64 bits and then cut to 32, so the count wraps to 0 after about 49.7 days.
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

}  // namespace tailrun::platform
