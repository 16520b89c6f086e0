// Windows implementation of the services of the built-in functions.
#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/services.h"
#include "runtime/command_line.h"

namespace tailrun::platform {

void RequireWindows(const char*) {}

const std::vector<std::string>& ProgramArguments() {
  static const std::vector<std::string> args = [] {
    // The system gives the command line as one string, program name first, so it is split here and
    // the first part dropped. This happens once, on the first call.
    std::vector<std::string> all = SplitCommandLine(GetCommandLineA());
    if (!all.empty()) all.erase(all.begin());
    return all;
  }();
  return args;
}

bool EnvironmentValue(const std::string& name, std::string& value) {
  constexpr DWORD kBuffer = 32000;
  std::vector<char> buf(kBuffer);
  // A result of 0 stands for an empty value as well as a missing variable. The last error tells
  // them apart, so it is cleared first to keep an old code from being mistaken for this call's.
  SetLastError(0);
  DWORD n = GetEnvironmentVariableA(name.c_str(), buf.data(), kBuffer);
  if (n == 0) {
    value.clear();
    return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  }
  // A value longer than the buffer is cut to it.
  if (n >= kBuffer) {
    // When the buffer is too small, n is the size needed with the terminator. A value of 40000
    // characters gives n = 40001, is fetched again in full and then cut to 31999.
    std::vector<char> all(n + 1);
    DWORD m = GetEnvironmentVariableA(name.c_str(), all.data(), n + 1);
    value.assign(all.data(), m < kBuffer ? m : kBuffer - 1);
  } else {
    value.assign(buf.data(), n);
  }
  return true;
}

intptr_t StartProcess(const std::string& commandLine, uint16_t show) {
  // CreateProcessA takes a writable, zero-terminated command line, so it gets a copy instead of
  // the caller's string.
  std::vector<char> cmd(commandLine.begin(), commandLine.end());
  cmd.push_back('\0');
  STARTUPINFOA si{};
  si.cb = sizeof si;
  // Without this flag the system ignores wShowWindow.
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = show;
  PROCESS_INFORMATION pi{};
  // With no separate program name, the system takes the program from the first part of the command
  // line. FALSE keeps the child from inheriting handles.
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si,
                      &pi))
    return 0;
  // Only the process handle is handed out, so the thread handle is closed at once; closing it does
  // not affect the running thread.
  CloseHandle(pi.hThread);
  return reinterpret_cast<intptr_t>(pi.hProcess);
}

bool StdinUsable() {
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

bool ReadStdin(size_t n, std::string& out) {
  out.clear();
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE || n == 0) return false;
  out.resize(n);
  DWORD got = 0;
  // At the end of a file ReadFile succeeds with a count of 0, so a failure is set to 0 too and
  // both end in false with out empty.
  if (!ReadFile(h, out.data(), static_cast<DWORD>(n), &got, nullptr)) got = 0;
  out.resize(got);
  return got > 0;
}

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  // The value for a missing path has all bits set, the directory bit included, so it must be ruled
  // out before the bit is tested.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string CurrentDirectory() {
  // Without a buffer the call returns the size with the terminator, with one the length without
  // it: for C:\Temp first 8, then 7.
  DWORD n = GetCurrentDirectoryA(0, nullptr);
  if (n == 0) return {};
  std::vector<char> buf(n + 1);
  DWORD m = GetCurrentDirectoryA(n + 1, buf.data());
  // A larger m means the directory changed to a longer path between the two calls; the result is
  // then empty.
  return std::string(buf.data(), m <= n ? m : 0);
}

namespace {
bool ToClock(const FILETIME& ft, FileClock& c) {
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&ft, &st)) return false;
  c = FileClock{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
  return true;
}

void Fill(const WIN32_FIND_DATAA& d, FoundFile& f) {
  f.name = d.cFileName;
  f.shortName = d.cAlternateFileName;
  // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301. The cast must come
  // before the shift, which would otherwise exceed the type's width.
  f.size = (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
  f.attributes = d.dwFileAttributes;
  FILETIME local;
  // Each flag is true only when its clock was filled; on failure the fields of that clock keep
  // what they held.
  f.localOk = FileTimeToLocalFileTime(&d.ftLastWriteTime, &local) && ToClock(local, f.local);
  f.universalOk = ToClock(d.ftLastWriteTime, f.universal);
}
}  // namespace

intptr_t FindFirst(const std::string& mask, FoundFile& found) {
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA(mask.c_str(), &d);
  // The system marks failure with -1, which becomes 0 here so that callers test for one value that
  // means no search.
  if (h == INVALID_HANDLE_VALUE) return 0;
  Fill(d, found);
  return reinterpret_cast<intptr_t>(h);
}

bool FindNext(intptr_t search, FoundFile& found) {
  WIN32_FIND_DATAA d;
  // The zero test comes first, so a search that never started does not reach the system. At the
  // end found is left unchanged.
  if (search == 0 || !FindNextFileA(reinterpret_cast<HANDLE>(search), &d)) return false;
  Fill(d, found);
  return true;
}

void FindClose(intptr_t search) {
  // The leading :: picks the system's function; the plain name would find this one first.
  if (search != 0) ::FindClose(reinterpret_cast<HANDLE>(search));
}

bool ReadMemory(uintptr_t address, void* to, size_t n) {
  if (n == 0) return true;
  SIZE_T got = 0;
  // The system call reports an unreadable address as a failure instead of faulting, even on the
  // process's own memory. The count must match as well, so a partial copy is false.
  return ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(address), to, n, &got) && got == n;
}

// These metrics describe the primary monitor, not the whole desktop of several screens.
int32_t ScreenWidthPixels() { return GetSystemMetrics(SM_CXSCREEN); }
int32_t ScreenHeightPixels() { return GetSystemMetrics(SM_CYSCREEN); }

// The console unit takes the standard handles only in a console process.
intptr_t ConsoleInputHandle() {
  // A windowed process gets 0 even when it was started with a redirected standard handle.
  return IsConsoleProcess() ? reinterpret_cast<intptr_t>(GetStdHandle(STD_INPUT_HANDLE)) : 0;
}
intptr_t ConsoleOutputHandle() {
  return IsConsoleProcess() ? reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE)) : 0;
}

}  // namespace tailrun::platform
