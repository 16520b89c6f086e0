/*
 * Turns the environment settings into a running trace and profile, and formats the lines that go
 * to the trace writer. StartTraceAndProfile sets the flags that are tested while the program runs,
 * and FinishTraceAndProfile clears them and closes both outputs. The image must be in rt.code
 * before the start, because the profile is given its size.
 */
#include "runtime/trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/errors.h"
#include "runtime/profile.h"
#include "runtime/state.h"
#include "runtime/trace_text.h"
#include "runtime/trace_writer.h"

namespace tailrun {

bool gStatementHook = false;
bool gTraceEvents = false;

namespace {

bool gTraceStatements = false;

std::string Environment(const char* name) {
#ifdef TAILRUN_FUZZING
  (void)name;
  // Fuzzing runs see no settings, so neither trace nor profile starts.
  return {};
#else
  const char* v = std::getenv(name);
  return v ? v : "";
#endif
}

// An events-only trace is written line by line; a statement trace into a
// file in pieces (trace_writer.h).
void OpenTrace(const std::string& target, bool statements) {
  // On failure the flags stay false and the program runs on without a trace.
  if (!OpenTraceWriter(target, !statements)) return;
  gTraceEvents = true;
  gTraceStatements = statements;
}

void TraceStatementLine(uint32_t position) {
  char head[16];
  int n = std::snprintf(head, sizeof head, "0x%08X ", position);
  WriteTraceLine(std::string_view(head, static_cast<size_t>(n)), StatementTextAt(position));
}

}  // namespace

void StartTraceAndProfile() {
  // Ends an earlier run first, since the settings below only ever switch tracing on.
  FinishTraceAndProfile();
  ResetStatementTexts();
  std::string trace = Environment("TAILRUN_TRACE");
  if (trace == "events") {
    OpenTrace("", false);
  } else if (trace.rfind("events:", 0) == 0) {
    OpenTrace(trace.substr(7), false);
  } else if (trace == "1") {
    OpenTrace("", true);
  } else if (!trace.empty() && trace != "0") {
    OpenTrace(trace, true);
  }
  std::string profile = Environment("TAILRUN_PROFILE");
  if (!profile.empty()) ProfileStart(profile, rt.code.size);
  gStatementHook = gTraceStatements || ProfileActive();
  ShowDiscardedErrors(Environment("TAILRUN_ERRORS") == "1");
}

void OnStatement(uint32_t position) {
  if (gTraceStatements) TraceStatementLine(position);
  ProfileStatement(position);
}

void TraceEventLine(std::string_view name, uint32_t handlerPosition) {
  char tail[24];
  std::snprintf(tail, sizeof tail, " -> 0x%08X", handlerPosition);
  std::string line = "event " + std::string(name);
  WriteTraceLine(line, tail);
  // In a buffered statement trace this also writes out the statements that led up to the event.
  FlushTraceWriter();
}

void TraceErrorLine(std::string_view text) {
  WriteTraceLine(text, {});
  FlushTraceWriter();
}

void FinishTraceAndProfile() {
  gStatementHook = false;
  gTraceEvents = false;
  gTraceStatements = false;
  ProfileFinish();
  CloseTraceWriter();
  ShowDiscardedErrors(false);
}

}  // namespace tailrun
