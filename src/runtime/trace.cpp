/*
 * Writes a line for each traced statement or event and passes statements on to the profile.
 * StartTraceAndProfile reads the settings, opens the output and sets the two global flags that
 * callers test first. Lines are gathered in gTrace by Append and written by Flush, and
 * FinishTraceAndProfile writes the rest, closes an owned file and clears the state.
 */
#include "runtime/trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "runtime/profile.h"
#include "runtime/state.h"
#include "runtime/trace_text.h"

namespace tailrun {

bool gStatementHook = false;
bool gTraceEvents = false;

namespace {

constexpr size_t kFlushAt = 1 << 16;

struct Trace {
  bool statements = false;
  std::FILE* out = nullptr;
  bool ownFile = false;
  std::string pending;  // written out in large pieces
};
Trace gTrace;

void Flush() {
  Trace& t = gTrace;
  if (!t.out || t.pending.empty()) return;
  std::fwrite(t.pending.data(), 1, t.pending.size(), t.out);
  std::fflush(t.out);
  t.pending.clear();
}

void Append(const char* head, size_t n, const std::string& tail) {
  Trace& t = gTrace;
  t.pending.append(head, n);
  t.pending += tail;
  t.pending += '\n';
  // Standard error shows each line as it runs, beside the program's own
  // output; a file takes the lines in large pieces.
  if (!t.ownFile || t.pending.size() >= kFlushAt) Flush();
}

std::string Environment(const char* name) {
#ifdef TAILRUN_FUZZING
  (void)name;
  return {};
#else
  const char* v = std::getenv(name);
  return v ? v : "";
#endif
}

// Lines end in "\n" on every build: standard error is switched to binary.
void OpenTrace(const std::string& target) {
  Trace& t = gTrace;
  if (target.empty()) {
#ifdef _WIN32
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    t.out = stderr;
  } else {
    t.out = std::fopen(target.c_str(), "wb");
    if (!t.out) {
      std::fprintf(stderr, "tailrun: cannot write the trace '%s'\n", target.c_str());
      // With out still null no events or statements are traced, and the run goes on; a profile can
      // still start.
      return;
    }
    t.ownFile = true;
  }
  t.pending.reserve(kFlushAt + 256);
  gTraceEvents = true;
}

void TraceStatementLine(uint32_t position) {
  // The prefix takes 11 characters and its terminator, so 16 bytes are enough.
  char head[16];
  int n = std::snprintf(head, sizeof head, "0x%08X ", position);
  Append(head, static_cast<size_t>(n), StatementTextAt(position));
}

}  // namespace

void StartTraceAndProfile() {
  // An earlier run's output is written and closed before gTrace is used again.
  FinishTraceAndProfile();
  // Texts are kept by code position, and a new image may hold other statements at the same
  // positions.
  ResetStatementTexts();
  std::string trace = Environment("TAILRUN_TRACE");
  if (trace == "events") {
    OpenTrace("");
  } else if (trace.rfind("events:", 0) == 0) {
    OpenTrace(trace.substr(7));
  } else if (trace == "1") {
    OpenTrace("");
    gTrace.statements = gTrace.out != nullptr;
  } else if (!trace.empty() && trace != "0") {
    OpenTrace(trace);
    gTrace.statements = gTrace.out != nullptr;
  }
  std::string profile = Environment("TAILRUN_PROFILE");
  if (!profile.empty()) ProfileStart(profile, rt.code.size);
  gStatementHook = gTrace.statements || ProfileActive();
}

void OnStatement(uint32_t position) {
  // The hook may be on for the profile alone, so the trace is tested separately.
  if (gTrace.statements) TraceStatementLine(position);
  ProfileStatement(position);
}

void TraceEventLine(std::string_view name, uint32_t handlerPosition) {
  if (!gTrace.out) return;
  char tail[24];
  std::snprintf(tail, sizeof tail, " -> 0x%08X", handlerPosition);
  std::string line = "event " + std::string(name);
  Append(line.data(), line.size(), tail);
}

void FinishTraceAndProfile() {
  gStatementHook = false;
  gTraceEvents = false;
  ProfileFinish();
  Trace& t = gTrace;
  // Pending lines must go out before the file is closed.
  Flush();
  if (t.out && t.ownFile) std::fclose(t.out);
  // Clearing out and ownFile keeps a second call from closing the file again.
  t = Trace{};
}

}  // namespace tailrun
