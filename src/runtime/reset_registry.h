// The state a subsystem keeps of its own, outside the Runtime record (decoded
// forms, object lists, the library cache, callback lists, searches, scratch
// registers), is put back to a new process's by a reset that the
// subsystem's unit registers here with a static StateReset. InitRuntime runs
// every reset, ShutdownRuntime every release, stage by stage, so that the
// runtime names no subsystem above it.
#pragma once

namespace tailrun {

// Within a stage the order is free; the stages run in this order.
enum class ResetStage : unsigned char {
  Derived,    // built from the image as it runs (decoded forms): may point into what follows
  Instances,  // objects that hold system resources (windows, streams, sockets, interfaces)
  Services,   // what the run opened beside them (libraries, the printer job, file searches)
  Registers,  // plain values and tables
};

using StateFunction = void (*)();

// Registers a reset at static initialisation; the release (ShutdownRuntime)
// is the reset itself when none is given.
struct StateReset {
  StateReset(ResetStage stage, StateFunction reset, StateFunction release = nullptr);
};

// Every registered reset, stage by stage (InitRuntime).
void ResetRegisteredState();
// Every registered release, stage by stage (ShutdownRuntime).
void ReleaseRegisteredState();

}  // namespace tailrun
