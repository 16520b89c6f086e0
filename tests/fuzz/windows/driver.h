// The Windows fuzz driver's parts: the edge counters the instrumented
// runtime fills, and the answer the driver sends back for every input.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tailrun::winfuzz {

// One counter per call site of the coverage function in the instrumented
// code (counter 0 stays unused).
inline constexpr size_t kCounterCount = size_t(1) << 16;
extern uint8_t gCounters[kCounterCount];
// Numbers the call sites (once, at start); returns how many there are.
size_t NumberCallSites();

// How a run ended, the first word of the answer.
enum class Ending : uint32_t {
  Finished = 0,  // the run came back to the driver: the next input may follow
  Exited = 1,    // the program ended the process: the driver is gone after this answer
  Fault = 2,     // a structured exception or an escaping C++ error: the text says which
};

// Writes the answer for the input that ran: the ending, the counters that
// are not zero (index and count, packed), and a text.
void SendAnswer(Ending ending, const char* text);

// Keeps dialogs, menus and modal loops from waiting for a user
// (no_user.cpp); InputStarts and InputEnds tell its watchdog.
void KeepUsersOut();
void InputStarts();
void InputEnds();

// Fresh per-input limits: statement budget, tick counter, stack limit.
void BeginInput();
// The time an input's statements may take (seam.cpp), and a dialog or a
// menu may stay open before the watchdog cancels it (no_user.cpp).
inline constexpr uint32_t kInputMilliseconds = 100;

// The phases of one input, timed (timing.cpp): the driver enters each, and
// the runtime's reset and release are entered by the link.
enum class Phase : int { Wait, Reset, Run, Release, Answer };
// Starts the clock; the figures go to log (a handle).
void StartTiming(void* log);
// Ends the phase under way and starts phase; returns the one that ended.
Phase EnterPhase(Phase phase);
// Counts an input done, and writes the figures every so many inputs.
void InputTimed();

}  // namespace tailrun::winfuzz
