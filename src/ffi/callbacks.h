// Callbacks from external code: seven fixed entry points, one for each
// number of 32-bit arguments from 0 to 6, through which a library calls the
// program's subroutines registered for that number of arguments.
#pragma once
#include <cstdint>
#include <vector>

#if defined(_WIN32) && defined(__i386__)
#define TAILRUN_STDCALL __attribute__((stdcall, force_align_arg_pointer))
#else
#define TAILRUN_STDCALL
#endif

namespace tailrun::ffi {

inline constexpr int kCallbackEntries = 7;

// CallbackPositions: per number of arguments, the code positions of the
// registered subroutines, in registration order.
struct CallbackRegistry {
  std::vector<int32_t> positions[kCallbackEntries];
  void Reset() {
    for (auto& list : positions) list.clear();
  }
};
extern CallbackRegistry gCallbacks;

// Runs every subroutine registered for k arguments (as registered when the
// call began) with the arguments as numeric parameters and returns function
// result register 0, truncated. An error ends the loop and is not passed on;
// the interrupted program's state is put back.
int32_t RunCallbacks(int k, const int32_t* args);

// How many callback entries are running (nested) at this moment.
int32_t CallbackNesting();

// The entry points, in the platform's standard calling convention.
extern "C" {
int32_t TAILRUN_STDCALL CallbackEntry0();
int32_t TAILRUN_STDCALL CallbackEntry1(int32_t a1);
int32_t TAILRUN_STDCALL CallbackEntry2(int32_t a1, int32_t a2);
int32_t TAILRUN_STDCALL CallbackEntry3(int32_t a1, int32_t a2, int32_t a3);
int32_t TAILRUN_STDCALL CallbackEntry4(int32_t a1, int32_t a2, int32_t a3, int32_t a4);
int32_t TAILRUN_STDCALL CallbackEntry5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
int32_t TAILRUN_STDCALL CallbackEntry6(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6);
}

}  // namespace tailrun::ffi
