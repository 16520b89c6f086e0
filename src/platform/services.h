// Operating-system services that the program, console, screen and file
// built-in functions reach: the command line, the environment, processes,
// standard input, files and directories, the file search, guarded memory
// reads, the display and the console handles. One implementation for
// Windows (services_win32.cpp) and one for POSIX hosts
// (services_posix.cpp); the fuzz targets link a sandbox of their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tailrun::platform {

// Raises the runtime error for a built-in function that needs Windows when
// the build has no Windows (the host build); does nothing on Windows.
void RequireWindows(const char* function);

// The command-line arguments after the program's own name.
const std::vector<std::string>& ProgramArguments();

// The value of an environment variable; false when it does not exist.
bool EnvironmentValue(const std::string& name, std::string& value);

// Starts the command line as a new process, its main window shown with the
// show-window code; returns the process handle (never closed), 0 when the
// process could not be created. Does not wait.
intptr_t StartProcess(const std::string& commandLine, uint16_t show);

// Standard input. ReadStdin reads once, up to n bytes, into out; false when
// the read failed or met the end. StdinUsable tells whether the process has
// a standard input at all.
bool StdinUsable();
bool ReadStdin(size_t n, std::string& out);

// Files and directories.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
std::string CurrentDirectory();

// Broken-down clock time of a file time.
struct FileClock {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// One file found by a search.
struct FoundFile {
  std::string name;
  std::string shortName;  // 8.3 name; empty when the name is short already
  uint64_t size = 0;
  uint32_t attributes = 0;  // 1 read-only, 2 hidden, 4 system, 8 volume, 16 directory, 32 archive
  bool localOk = false;     // last-write time in local time
  FileClock local;
  bool universalOk = false;  // last-write time as stored (universal time)
  FileClock universal;
};

// A directory search for a mask with wildcards. FindFirst starts a search
// and returns its handle with the first entry (any attributes: the caller
// filters), or 0 when nothing matches; FindNext gives the next entry, false
// at the end; FindClose ends it.
intptr_t FindFirst(const std::string& mask, FoundFile& found);
bool FindNext(intptr_t search, FoundFile& found);
void FindClose(intptr_t search);

// Copies n bytes from a program-given address; false when any of them
// cannot be read (the runtime itself never faults on it).
bool ReadMemory(uintptr_t address, void* to, size_t n);

// The display size in pixels.
int32_t ScreenWidthPixels();
int32_t ScreenHeightPixels();

// The console's standard input and output handles as numbers.
intptr_t ConsoleInputHandle();
intptr_t ConsoleOutputHandle();

}  // namespace tailrun::platform
