// Windows implementation of the platform seam.
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/message_pump.h"

namespace tailrun::platform {

// Holds 0 until RunOnLargeStack sets it, and a limit of 0 never reports the stack as nearly
// exhausted.
uintptr_t gStackLimit = 0;

std::string OwnExecutablePath() {
  std::vector<char> buf(MAX_PATH);
  // A path that does not fit is cut and the returned length equals the buffer size, so only a
  // smaller length proves the path complete. Otherwise the buffer doubles, from 260 to 520 and so
  // on, and the call is repeated.
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return std::string(buf.data(), n);
    buf.resize(buf.size() * 2);
  }
}

// Reads the subsystem from the headers of the loaded executable: the module handle is the image's
// base address, and e_lfanew is the offset from there to the NT headers.
bool IsConsoleProcess() {
  auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

static bool WriteHandle(HANDLE h, const char* data, size_t size) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  while (size > 0) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so large data goes out in pieces of at most 256 MiB: 600 MiB
    // is written as 256, 256 and 88.
    DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    if (!WriteFile(h, data, chunk, &written, nullptr)) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Calls WriteFile once and drops its result, unlike WriteTextChannel, which loops until all bytes
// are out and reports a failure.
void WriteStdout(const char* data, size_t size) {
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
}

bool WriteTextChannel(const char* data, size_t size) {
  return WriteHandle(GetStdHandle(STD_OUTPUT_HANDLE), data, size);
}

void ShowErrorReport(const std::string& title, const std::string& text, bool console) {
  if (console) {
    std::string line = title + ": " + text + "\r\n";
    HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
    // When standard error is absent or refuses the text, control falls through to the message box,
    // so the report still appears.
    if (WriteHandle(h, line.data(), line.size())) return;
  }
  MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void ExitProcessNow(int code) { ::ExitProcess(static_cast<UINT>(code)); }

void RunOnLargeStack(void (*fn)(void*), void* arg, size_t) {
  // The executable reserves a large main-thread stack at link time; the
  // limit is the bottom of the reserved stack region plus a margin.
  MEMORY_BASIC_INFORMATION info;
  char here = 0;
  uintptr_t low = 0;
  // For an address on the stack, AllocationBase is the lowest address of the whole reserved
  // region, not just of the pages in use. A base of 0x10000000 gives a limit of 0x10200000, 2 MiB
  // above it.
  if (VirtualQuery(&here, &info, sizeof info)) low = reinterpret_cast<uintptr_t>(info.AllocationBase);
  gStackLimit = low + (size_t(2) << 20);
  fn(arg);
}

bool ChangeDirectory(const std::string& path, int32_t& errorCode) {
  if (SetCurrentDirectoryA(path.c_str())) return true;
  // Hands on the system's own error code; the POSIX version maps its errors to the same numbering.
  errorCode = static_cast<int32_t>(GetLastError());
  return false;
}
bool MakeDirectory(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }
bool RemoveDir(const std::string& path) { return RemoveDirectoryA(path.c_str()) != 0; }
bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }
bool RenameFile(const std::string& from, const std::string& to) {
  // MoveFileA fails when the target name already exists; it does not replace the file.
  return MoveFileA(from.c_str(), to.c_str()) != 0;
}

int WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 1;
  // The empty case is tested first because data() of an empty vector may be null; a short count
  // makes the result 2.
  bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  return written ? 0 : 2;
}

bool SetEnvironment(const std::string& name, const std::string& value) {
  // Changes the environment block of the process, which EnvironmentValue reads through the
  // matching system call.
  return SetEnvironmentVariableA(name.c_str(), value.c_str()) != 0;
}

// Through the application's loop: with the toolkit, dialog keys, MDI keys
// and idle work as in every other loop of the application.
void ProcessPendingMessages() { CurrentMessagePump().processMessages(); }

void SleepMilliseconds(uint32_t ms) { ::Sleep(ms); }

// The 32-bit count wraps to 0 after about 49.7 days of system run time.
uint32_t TickCount() { return GetTickCount(); }

}  // namespace tailrun::platform
