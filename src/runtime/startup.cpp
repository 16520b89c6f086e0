#include "runtime/startup.h"

#include <cstdio>
#include <new>

#include "console/console_screen.h"
#include "exec/executor.h"
#include "objects/socket_layer.h"
#include "platform/automation.h"
#include "platform/platform.h"
#include "runtime/image_loader.h"
#include "runtime/state.h"
#include "runtime/trace.h"

namespace tailrun {

namespace {

bool gRunning = false;

void Report(const RuntimeError& error) {
  uint32_t position = gRunning ? rt.statementStart : rt.code.pos;
  platform::ShowErrorReport("tailrun", ErrorReportText(error, position), rt.isConsole);
}

// Runs the main block of the image in rt.code (already indexed).
void RunMainBlock() {
  CodeStream& cs = rt.code;
  // A main block of four bytes or fewer is not run.
  if (static_cast<int64_t>(cs.pos) < static_cast<int64_t>(cs.size) - 4) {
    gRunning = true;
    rt.frames.depth = 0;
    StatementExecutor();
    gRunning = false;
  }
  FinishTraceAndProfile();  // while the image is there to name the statements
  ShutdownRuntime();  // the socket layer is cleaned up with the objects
  // After the objects: the interfaces they held are released first.
  platform::AutomationShutdown();
}

template <typename Body>
int Guarded(Body body) {
  try {
    body();
    FinishTraceAndProfile();
    return 0;
  } catch (const RuntimeError& e) {
    FinishTraceAndProfile();
    Report(e);
  } catch (const std::bad_alloc&) {
    FinishTraceAndProfile();
    Report(RuntimeError(ErrorKind::OutOfMemory, "Out of memory"));
  }
  gRunning = false;
  return kErrorExitCode;
}

}  // namespace

std::string ErrorReportText(const RuntimeError& error, uint32_t position) {
  char pos[32];
  std::snprintf(pos, sizeof pos, "0x%08X", position);
  return std::string("Runtime error ") + ErrorKindName(error.kind()) + ": " + error.message() +
         " at code position " + pos;
}

void ReadyForLibraries() {
  StartSocketLayer();
  platform::AutomationStartup();
}

int RunProgramFile(const std::string& path) {
  return Guarded([&] {
    ConsoleStart();
    InitRuntime();
    if (!LoadProgramImage(path)) platform::ExitProcessNow(0);
    StartTraceAndProfile();
    RunMainBlock();
  });
}

int RunImage(std::vector<uint8_t> image) {
  return Guarded([&] {
    ConsoleStart();
    InitRuntime();
    rt.code.Assign(std::move(image));
    IndexProgramImage();
    StartTraceAndProfile();
    RunMainBlock();
  });
}

}  // namespace tailrun
