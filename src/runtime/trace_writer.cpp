/*
 * Gathers trace lines in a buffer and writes them to standard error or a file through the system's
 * own write call. Lines come in through WriteTraceLine, which writes at once in line-by-line mode
 * and otherwise when 64 KiB have gathered. For a buffered file, a ticker thread also empties the
 * buffer about every 100 ms. gLock guards gWriter between the threads. Opening closes an earlier
 * trace first, so a single trace is open at a time.
 */
#include "runtime/trace_writer.h"

#include <cerrno>
#include <cstdio>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace tailrun {

namespace {

constexpr size_t kWriteAt = 1 << 16;
constexpr unsigned kWriteEveryMs = 100;

#ifdef _WIN32
// Gives a critical section the lock and unlock names of std::mutex, so that Locked works with
// either.
class Mutex {
 public:
  Mutex() { InitializeCriticalSection(&section_); }
  ~Mutex() { DeleteCriticalSection(&section_); }
  void lock() { EnterCriticalSection(&section_); }
  void unlock() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

// Calls tick every kWriteEveryMs on a thread of its own until stopped.
class Ticker {
 public:
  void Start(void (*tick)()) {
    tick_ = tick;
    // A manual-reset event that starts unset. If it cannot be created no thread starts, and lines
    // still go out when the buffer fills, on a flush and on closing.
    stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (stop_) thread_ = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
  }
  void Stop() {
    if (thread_) {
      SetEvent(stop_);
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
      thread_ = nullptr;
    }
    if (stop_) CloseHandle(stop_);
    stop_ = nullptr;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    auto* t = static_cast<Ticker*>(self);
    while (WaitForSingleObject(t->stop_, kWriteEveryMs) == WAIT_TIMEOUT) t->tick_();
    return 0;
  }
  void (*tick_)() = nullptr;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
};
#else
using Mutex = std::mutex;

class Ticker {
 public:
  void Start(void (*tick)()) {
    stop_ = false;
    thread_ = std::thread([this, tick] {
      std::unique_lock<std::mutex> lock(m_);
      while (!cv_.wait_for(lock, std::chrono::milliseconds(kWriteEveryMs), [this] { return stop_; })) {
        // m_ is released during the tick, so that Stop can set stop_ without waiting for a slow
        // write.
        lock.unlock();
        tick();
        lock.lock();
      }
    });
  }
  void Stop() {
    // CloseTraceWriter calls Stop even when no ticker was started; joining such a thread would
    // throw.
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
};
#endif

class Locked {
 public:
  explicit Locked(Mutex& m) : m_(m) { m_.lock(); }
  ~Locked() { m_.unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Mutex& m_;
};

struct Writer {
  std::FILE* out = nullptr;
  bool ownFile = false;
  bool lineByLine = false;
  std::string pending;
};
Writer gWriter;
// Held while lines are added and while they are written out, by the
// program's thread and the ticker alike.
Mutex gLock;
Ticker gTicker;

// Straight to the system's file: the ticker takes no lock of the C
// library, which a process that ends from another thread would still need.
// The lines end in "\n" on every build.
void WriteRaw(std::FILE* f, const char* data, size_t n) {
#ifdef _WIN32
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  while (n > 0) {
    DWORD done = 0;
    if (!WriteFile(h, data, static_cast<DWORD>(n), &done, nullptr) || done == 0) return;
    data += done;
    n -= done;
  }
#else
  const int fd = fileno(f);
  while (n > 0) {
    const ssize_t done = ::write(fd, data, n);
    // An interrupted call wrote nothing, so it is repeated. Another failure drops the rest of the
    // data, because the caller clears the buffer either way.
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    data += done;
    n -= static_cast<size_t>(done);
  }
#endif
}

// The caller must hold gLock. Taking it here would deadlock, as the mutex is not recursive.
void WriteOutLocked() {
  Writer& w = gWriter;
  if (!w.out || w.pending.empty()) return;
  WriteRaw(w.out, w.pending.data(), w.pending.size());
  w.pending.clear();
}

void Tick() {
  Locked lock(gLock);
  WriteOutLocked();
}

}  // namespace

bool OpenTraceWriter(const std::string& path, bool lineByLine) {
  CloseTraceWriter();
  Writer& w = gWriter;
  if (path.empty()) {
    // ownFile stays false, so closing the trace leaves standard error open.
    w.out = stderr;
    w.lineByLine = true;
    return true;
  }
  w.out = std::fopen(path.c_str(), "wb");
  if (!w.out) {
    std::fprintf(stderr, "tailrun: cannot write the trace '%s'\n", path.c_str());
    return false;
  }
  w.ownFile = true;
  w.lineByLine = lineByLine;
  w.pending.reserve(kWriteAt + 256);
  if (!lineByLine) gTicker.Start(Tick);
  return true;
}

void WriteTraceLine(std::string_view head, std::string_view tail) {
  Locked lock(gLock);
  Writer& w = gWriter;
  if (!w.out) return;
  w.pending.append(head);
  w.pending.append(tail);
  w.pending += '\n';
  if (w.lineByLine || w.pending.size() >= kWriteAt) WriteOutLocked();
}

void FlushTraceWriter() {
  Locked lock(gLock);
  WriteOutLocked();
}

void CloseTraceWriter() {
  // Must come before the lock is taken: Stop waits for the thread, and a tick in progress may
  // itself be waiting for gLock.
  gTicker.Stop();
  Locked lock(gLock);
  Writer& w = gWriter;
  WriteOutLocked();
  if (w.out && w.ownFile) std::fclose(w.out);
  // With out null again, later lines are dropped and a second close does nothing.
  w = Writer{};
}

}  // namespace tailrun
