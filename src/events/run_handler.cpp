#include "events/run_handler.h"

#include "exec/frames.h"
#include "objects/object_model.h"
#include "runtime/trace.h"

namespace tailrun {

namespace {
HandlerSource gSource;

void Trace(const HandlerSource& source, int32_t position) {
  if (gTraceEvents) [[unlikely]] TraceEventLine(HandlerText(source), static_cast<uint32_t>(position));
}
}  // namespace

std::string HandlerText(const HandlerSource& source) {
  std::string text;
  if (source.type != 0) {
    const char* mnemonic = TypeInfo(source.type).mnemonic;
    text.append(mnemonic ? mnemonic : "object").append(" ").append(std::to_string(source.index)).append(".");
  }
  text.append(source.what);
  if (source.number >= 0) text.append(" ").append(std::to_string(source.number));
  return text;
}

void SetHandlerSource(const HandlerSource& source) { gSource = source; }

void ReportDiscarded(const HandlerSource& source, int32_t position, const char* kindName,
                     const std::string& message, uint32_t failedAt) {
  ReportDiscardedError(HandlerText(source), static_cast<uint32_t>(position), kindName, message, failedAt);
}

// The guard puts the code position, FrameDepth, the statement start and the
// return-stack entry back when the handler ends, and the loop and jump
// stacks too when an error abandons it.
void RunHandler(int32_t position) {
  Trace(gSource, position);
  ActivationGuard guard;
  EnterBody(position, true);
}

bool RunHandlerCatching(int32_t position) {
  // A handler that runs inside this one names its own source.
  const HandlerSource source = gSource;
  Trace(source, position);
  return RunDiscardingErrors(source, position, [position] { EnterBody(position, true); });
}

}  // namespace tailrun
