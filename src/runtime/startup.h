// The process entry's work: prepare the state, load and index the image, run
// the main block, shut down, and report an error that reaches it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace tailrun {

// Exit code of a run ended by an unhandled error.
inline constexpr int kErrorExitCode = 217;

// Runs the image appended to the executable at path; returns the process's
// exit code.
int RunProgramFile(const std::string& path);

// Indexes and runs an image already in memory (tests, fuzzing); errors are
// reported as at the process entry. Returns the exit code.
int RunImage(std::vector<uint8_t> image);

// Starts what a program's library may expect of the process as it was when
// both were started before the program ran: Windows Sockets and OLE (on
// this thread, in its single-threaded apartment). The run starts each only
// at its first use otherwise; the library calls call this before the
// program's first library is loaded.
void ReadyForLibraries();

// The text of the standard report for an error at a code position.
std::string ErrorReportText(const RuntimeError& error, uint32_t position);

}  // namespace tailrun
