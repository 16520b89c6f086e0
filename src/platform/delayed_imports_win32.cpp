/*
 * Binds a delayed import on its first call; the load is shared through the DLL's record, and the
 * filled slot takes later calls straight to the function.
 */
#include "platform/delayed_imports.h"

#include <windows.h>

#include <string>

extern "C" void* __stdcall tailrun_resolve_delayed(tailrun::platform::DelayedDll* dll, void** slot,
                                                   const char* name) {
  if (!dll->module) dll->module = LoadLibraryA(dll->name);
  void* function = nullptr;
  if (dll->module)
    function = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(dll->module), name));
  // Null after a failed load as well as a failed lookup; dll->module tells the two apart for the
  // message.
  if (!function) {
    // The system lacks it: nothing the program could catch can run on.
    std::string text = std::string("tailrun: ") + (dll->module ? "no function " + std::string(name) + " in " : "no ") +
                       dll->name;
    FatalAppExitA(0, text.c_str());
  }
  *slot = function;
  return function;
}
