// The system DLLs that a run may never need are loaded at the first call of
// one of their functions. Each such function has an import slot that first
// leads to a stub (generated at build time by cmake/delay_imports.py), which
// calls tailrun_resolve_delayed and jumps to the address it returns.
#pragma once

namespace tailrun::platform {

// One delayed DLL: its file name and, once loaded, its module handle.
struct DelayedDll {
  const char* name;
  void* module;
};

}  // namespace tailrun::platform

// Loads the DLL when it is not loaded yet, looks the function up, puts its
// address into the slot and returns it. A DLL or function the system lacks
// ends the process with a message that names it.
extern "C" void* __stdcall tailrun_resolve_delayed(tailrun::platform::DelayedDll* dll, void** slot,
                                                   const char* name);
