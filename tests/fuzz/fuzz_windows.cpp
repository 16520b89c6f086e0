// Fuzz target: the Windows build under Wine, guided by its own coverage.
// Each input goes to the Windows fuzz driver (tests/fuzz/windows), which
// runs it in-process on a fresh runtime state and answers with the edges it
// reached; these become libFuzzer's extra counters, so that libFuzzer's
// engine keeps, mutates and minimises the inputs by the Windows build's
// coverage. A fault the driver reports, a driver that dies and an input
// that does not come back within the time limit abort the target with the
// input (libFuzzer writes it out). When the target ends it writes how many
// inputs made the round trip, in how long, and how often the driver had to
// start again (the driver itself writes where its time goes, timing.cpp).
//   TAILRUN_WIN_DRIVER   the driver as Wine sees it (C:\... in the prefix)
//   TAILRUN_WIN_DRIVER_LOG   a file for Wine's own messages and the driver's figures (else none)
//   WINEPREFIX, WINEDEBUG, DISPLAY   as for Wine (tests/fuzz/run sets them)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr size_t kCounterCount = size_t(1) << 16;
__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t gCounters[kCounterCount];

// An input that has not come back after this long is a hang.
constexpr int kInputMilliseconds = 10000;

enum Ending : uint32_t { kFinished = 0, kExited = 1, kFault = 2 };

struct Driver {
  pid_t pid = -1;
  int to = -1;    // its standard input
  int from = -1;  // its standard output
};
Driver gDriver;

// The round trips, the driver's starts and the time a start took (from the
// spawn to its first answer), in microseconds.
struct Figures {
  uint64_t inputs = 0, starts = 0;
  int64_t tripMicros = 0, startMicros = 0;
  std::vector<bool> seen = std::vector<bool>(kCounterCount);  // the edges any input ran
  uint64_t edges = 0;
};
Figures gFigures;

int64_t NowMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void WriteFigures() {
  const Figures& f = gFigures;
  if (f.inputs == 0) return;
  std::fprintf(stderr,
               "==windows driver== %llu inputs, %.2f ms a round trip; %llu starts, %.0f ms each; %llu edges of the "
               "runtime run\n",
               static_cast<unsigned long long>(f.inputs), f.tripMicros / 1000.0 / static_cast<double>(f.inputs),
               static_cast<unsigned long long>(f.starts),
               f.starts ? f.startMicros / 1000.0 / static_cast<double>(f.starts) : 0.0,
               static_cast<unsigned long long>(f.edges));
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "==windows driver== ERROR: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void Stop() {
  if (gDriver.pid <= 0) return;
  close(gDriver.to);
  close(gDriver.from);
  kill(gDriver.pid, SIGKILL);
  waitpid(gDriver.pid, nullptr, 0);
  gDriver = Driver{};
}

void Start() {
  const char* path = std::getenv("TAILRUN_WIN_DRIVER");
  if (!path) Fail("TAILRUN_WIN_DRIVER is not set (run the target through tests/fuzz/run)");
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) Fail("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const char* log = std::getenv("TAILRUN_WIN_DRIVER_LOG");
  posix_spawn_file_actions_addopen(&actions, 2, log ? log : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  char* argv[] = {const_cast<char*>("wine"), const_cast<char*>(path), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "wine", &actions, nullptr, argv, environ) != 0) Fail("cannot start wine");
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  gDriver = Driver{pid, in[1], out[0]};
}

bool WriteAll(const void* data, size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(gDriver.to, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int64_t NowMilliseconds() { return NowMicroseconds() / 1000; }

// Reads exactly size bytes before the deadline; false when the driver is
// gone. A deadline passed is a hang.
bool ReadAll(void* data, size_t size, int64_t deadline) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    int64_t left = deadline - NowMilliseconds();
    if (left <= 0) Fail("the input did not come back within " + std::to_string(kInputMilliseconds) + " ms");
    pollfd fd{gDriver.from, POLLIN, 0};
    // libFuzzer's timer interrupts the wait every second.
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
    ssize_t n = read(gDriver.from, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  signal(SIGPIPE, SIG_IGN);
  std::atexit(WriteFigures);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int64_t sent = NowMicroseconds();
  const bool starting = gDriver.pid <= 0;
  if (starting) Start();
  auto length = static_cast<uint32_t>(size);
  if (!WriteAll(&length, 4) || !WriteAll(data, size)) Fail("the driver stopped reading its input");
  int64_t deadline = NowMilliseconds() + kInputMilliseconds;
  uint32_t head[2];
  if (!ReadAll(head, sizeof head, deadline)) {
    int status = 0;
    waitpid(gDriver.pid, &status, 0);
    Fail("the driver died without an answer (" +
         (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                            : "signal " + std::to_string(WTERMSIG(status))) + ")");
  }
  if (head[1] > kCounterCount) Fail("the driver's answer is out of step");
  std::vector<uint32_t> edges(head[1]);
  uint32_t textLength = 0;
  if (!ReadAll(edges.data(), edges.size() * 4, deadline) || !ReadAll(&textLength, 4, deadline) || textLength > (1u << 20))
    Fail("the driver's answer is cut short");
  std::string text(textLength, '\0');
  if (!ReadAll(text.data(), textLength, deadline)) Fail("the driver's answer is cut short");
  for (uint32_t e : edges) {
    gCounters[e & 0xFFFF] = static_cast<uint8_t>(e >> 16);
    if (!gFigures.seen[e & 0xFFFF]) gFigures.seen[e & 0xFFFF] = true, ++gFigures.edges;
  }
  const int64_t trip = NowMicroseconds() - sent;
  ++gFigures.inputs;
  gFigures.tripMicros += trip;
  if (starting) {
    ++gFigures.starts;
    gFigures.startMicros += trip;
  }
  if (head[0] == kFault) Fail("the Windows build: " + text);
  if (head[0] == kExited) Stop();  // the program ended the driver's process
  return 0;
}
