// Shared by the fuzz targets: the sandboxed platform seam they link against
// and the per-input limits (native stack, statements, heap).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tailrun::fuzz {

// Thrown by the end statement in place of ending the process.
struct ProcessExit {
  int code;
};

// Call at the start of every input: sets the native-stack limit below the
// current frame and gives the run a fresh statement and heap budget.
void BeginInput();

// Output of the standard channels and error reports, kept between
// StartCapture and TakeCapture (for targets that compare runs); dropped
// otherwise.
void StartCapture();
std::string TakeCapture();
void Capture(const char* data, size_t size);

// Called where the program lets the message queue run (doevents), when a
// target sets it: the events target fires its synthetic events there.
extern void (*gPumpMessages)();

// File streams open files in a scratch folder (one folder per process under
// /tmp, emptied at every BeginInput), by the last part of the name the
// program gives, up to a few MiB written in all; unset (the default), no
// file ever opens.
void UseScratchFolder(bool on);
// The platform's file-stream calls in the fuzz build.
intptr_t ScratchOpen(const std::string& name, bool create, int access);
int64_t ScratchRead(intptr_t h, void* to, int64_t n);
int64_t ScratchWrite(intptr_t h, const void* from, int64_t n);
int64_t ScratchSeek(intptr_t h, int64_t offset, int origin);
void ScratchClose(intptr_t h);

}  // namespace tailrun::fuzz
