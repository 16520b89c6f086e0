// The thin seam between the interpreter core and the operating system. One
// implementation for Windows (platform_win32.cpp) and one for POSIX hosts
// (platform_posix.cpp), chosen at link time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tailrun::platform {

// Full path of the running executable.
std::string OwnExecutablePath();

// Whether the process runs in the console subsystem (and so has the
// console text channel). The host build always counts as a console process.
bool IsConsoleProcess();

// One direct write of the bytes to the standard output handle. Failures are
// ignored (a windowed process may have no such handle).
void WriteStdout(const char* data, size_t size);

// Writes to the process's text output channel; returns false when the write
// failed.
bool WriteTextChannel(const char* data, size_t size);

// Shows the standard report of an error that ended the run: on standard
// error in a console process, in a message box in a windowed one.
void ShowErrorReport(const std::string& title, const std::string& text, bool console);

// Ends the process at once with the given exit code.
[[noreturn]] void ExitProcessNow(int code);

// Runs fn on a stack of at least the given size (the main thread's stack
// where that is already large enough), and records the stack bounds that
// StackNearlyExhausted checks.
void RunOnLargeStack(void (*fn)(void*), void* arg, size_t stackBytes);

// The lowest address the running thread's stack may safely reach.
extern uintptr_t gStackLimit;
// The stack pointer is read as it is: the frame address would keep a frame
// pointer (a register on 32-bit x86) in every function that checks.
inline bool StackNearlyExhausted() {
  uintptr_t sp;
#if defined(__x86_64__)
  __asm__("movq %%rsp, %0" : "=r"(sp));
#elif defined(__i386__)
  __asm__("movl %%esp, %0" : "=r"(sp));
#else
  sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
  return sp < gStackLimit;
}

// File system.
bool ChangeDirectory(const std::string& path, int32_t& errorCode);
bool MakeDirectory(const std::string& path);
bool RemoveDir(const std::string& path);
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// Creates (or replaces) the file and writes the bytes: 0 when done, 1 when
// the file cannot be created, 2 when the bytes cannot be written.
int WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Sets an environment variable; returns false when the system refused.
bool SetEnvironment(const std::string& name, const std::string& value);

// Runs the handlers of all pending window messages of the thread.
void ProcessPendingMessages();

// Suspends the thread.
void SleepMilliseconds(uint32_t ms);

// Milliseconds since an arbitrary start (for seeding the random generator).
uint32_t TickCount();

}  // namespace tailrun::platform
