// Following a program as it runs, for its author:
//   TAILRUN_TRACE=1        one line per statement executed, and the events, on standard error
//   TAILRUN_TRACE=FILE     the same, into FILE
//   TAILRUN_TRACE=events   only the events dispatched and their handlers, on standard error
//   TAILRUN_TRACE=events:FILE   the same, into FILE
// A statement line is its code position and the statement as `tailasm dump`
// prints it:
//   0x0000002A let v3.0 [v3.0 1 +]
// An event line names the event and the handler's code position:
//   event button 0.OnClick -> 0x00000120
// An error that a handler raised and its dispatcher discarded gets a line
// of its own (runtime/errors.h):
//   error in button 0.OnClick -> 0x00000120: EDivByZero: Division by zero at code position 0x0000012C
// The lines are written as they happen (runtime/trace_writer.h).
// With TAILRUN_PROFILE=FILE the run's statement counts and times are
// written to FILE at exit (src/runtime/profile.h).
//
// The executor pays one test of gStatementHook per statement when neither
// is asked for.
#pragma once
#include <cstdint>
#include <string_view>

namespace tailrun {

// Set when the statement trace or the profile is on.
extern bool gStatementHook;
// Set when events are traced (TAILRUN_TRACE=1, FILE or events).
extern bool gTraceEvents;

// Reads TAILRUN_TRACE, TAILRUN_PROFILE and TAILRUN_ERRORS for the image
// now in rt.code.
void StartTraceAndProfile();

// Called by the executor for every statement when gStatementHook is set.
void OnStatement(uint32_t position);

// For the event dispatcher: one line when an event is dispatched to the
// handler at handlerPosition. name is what the author knows the event by
// ("button 0.OnClick"). Cheap when events are not traced.
void TraceEventLine(std::string_view name, uint32_t handlerPosition);
inline void TraceEvent(std::string_view name, uint32_t handlerPosition) {
  if (gTraceEvents) [[unlikely]] TraceEventLine(name, handlerPosition);
}

// The line of a discarded error, written out at once.
void TraceErrorLine(std::string_view text);

// At every exit (the main block's end, the end statement, an error that
// ends the run): writes out the trace and the profile. Safe to call twice.
void FinishTraceAndProfile();

}  // namespace tailrun
