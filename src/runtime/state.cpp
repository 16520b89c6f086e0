/*
 * Defines the interpreter's single global state, sets it to its starting values before a run and
 * empties it afterwards. The pools, frames and records are reset in both directions, along with
 * the objects, libraries and event registers that live outside rt.
 */
#include "runtime/state.h"

#include "events/event_registers.h"
#include "exec/frames.h"
#include "exec/print_format.h"
#include "objects/object_model.h"
#include "ffi/callbacks.h"
#include "ffi/library_calls.h"
#include "platform/platform.h"

namespace tailrun {

Runtime rt;

// Leaves rt.code alone.
void InitRuntime() {
  rt.decimalSeparator = '.';
  rt.frames.depth = 0;
  rt.gosubDepth = 0;
  rt.selectLevel = 0;
  rt.frames.stringArgs.assign(kInitialSlots, std::string());
  rt.frames.numericArgs.assign(kInitialSlots, 0.0);
  rt.frames.refArgs.assign(kInitialSlots, RefSlot{});
  rt.frames.returnStack.clear();
  // Needed after the buffers change, since room is derived from them: 50 slots hold four whole
  // frames of 11, but the return stack was just emptied and caps the room.
  RecountFrameRoom();
  rt.frames.paramNumberCount = rt.frames.paramStringCount = 0;
  rt.printerOpen = false;
  rt.storage.Reset();
  rt.records.Reset();
  ResetObjects();
  rt.forStack.clear();
  for (auto& s : rt.select) s = SelectSlot{};
  rt.results = FunctionResults{};
  rt.resourceCount = 0;
  rt.dataStart = rt.dataPointer = rt.mainStart = 0;
  rt.numAcc = 0;
  rt.strAcc.clear();
  rt.randomSeed = 0;
  rt.statementStart = 0;
  rt.keyMode = 0;
  rt.isConsole = platform::IsConsoleProcess();
  ffi::ResetLibraries();
  ffi::gCallbacks.Reset();
  ResetEventRegisters();
}

void ShutdownRuntime() {
  ffi::ReleaseLibraries();
  ClosePrinterFile();
  // Statement texts can no longer be read from the image after this.
  rt.code.Clear();
  ResetObjects();
  rt.storage.Reset();
  rt.records.Reset();
  rt.frames.stringArgs.clear();
  rt.frames.numericArgs.clear();
  rt.frames.refArgs.clear();
  RecountFrameRoom();
  rt.forStack.clear();
}

}  // namespace tailrun
