// Running an event handler: a subroutine block of the image entered as a
// call in the middle of whatever the program was doing.
#pragma once
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "exec/activation_guard.h"
#include "runtime/errors.h"

namespace tailrun {

// What a handler runs for, as the trace and the report of an error it
// raised name it: "button 0.OnClick" (the sender's type and index and the
// event), "message 15", "callback 2", "application.OnHint". Plain values,
// made into text only when a line is written.
struct HandlerSource {
  const char* what = "event";  // the event, or the whole name when type is 0
  uint8_t type = 0;            // the sender's object type; 0 for none
  int32_t index = 0;           // the sender's index
  int64_t number = -1;         // a number after the name (a message, an argument count); -1 for none
};
std::string HandlerText(const HandlerSource& source);

// Names the next handler run.
void SetHandlerSource(const HandlerSource& source);

// Enters the handler at code address position (its arguments already in
// frame FrameDepth) and returns when its end marker has run; the code
// position is back where it was. An error raised inside propagates to the
// caller after the interrupted code's position, FrameDepth and stacks are
// put back.
void RunHandler(int32_t position);

// The same inside the dispatchers' exception handler: an error ends the
// handler and is discarded after it is reported (ReportDiscardedError).
// Returns true when the handler ran to its end.
bool RunHandlerCatching(int32_t position);

// Runs enter() (which writes the frame and enters the body at position)
// under an ActivationGuard. Any error it raises ends it and is reported as
// raised in source's handler at the statement that raised it, then
// discarded; the interrupted code's state is back as it was. Returns true
// when enter() ended normally.
template <typename Enter>
bool RunDiscardingErrors(const HandlerSource& source, int32_t position, Enter enter);

// ---- implementation ----

void ReportDiscarded(const HandlerSource& source, int32_t position, const char* kindName,
                     const std::string& message, uint32_t failedAt);

template <typename Enter>
bool RunDiscardingErrors(const HandlerSource& source, int32_t position, Enter enter) {
  uint32_t failedAt = 0;
  try {
    ActivationGuard guard;
    try {
      enter();
    } catch (...) {
      // The guard puts the interrupted statement back: the failing one is
      // taken first.
      failedAt = rt.statementStart;
      throw;
    }
    return true;
  } catch (const RuntimeError& e) {
    ReportDiscarded(source, position, ErrorKindName(e.kind()), e.message(), failedAt);
  } catch (const std::bad_alloc&) {
    ReportDiscarded(source, position, ErrorKindName(ErrorKind::OutOfMemory), "Out of memory", failedAt);
  } catch (const std::exception& e) {
    ReportDiscarded(source, position, "Exception", e.what(), failedAt);
  }
  return false;
}

}  // namespace tailrun
