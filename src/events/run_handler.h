// Running an event handler: a subroutine block of the image entered as a
// call in the middle of whatever the program was doing.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun {

// Enters the handler at code address position (its arguments already in
// frame FrameDepth) and returns when its end marker has run; the code
// position is back where it was. An error raised inside propagates to the
// caller after the interrupted code's position, FrameDepth and stacks are
// put back.
void RunHandler(int32_t position);

// The same inside the dispatchers' exception handler: an error ends the
// handler silently. Returns true when the handler ran to its end.
bool RunHandlerCatching(int32_t position);

// With events traced (TAILRUN_TRACE=events), the name the next handler run
// is traced under.
void SetTracedEvent(std::string name);

}  // namespace tailrun
