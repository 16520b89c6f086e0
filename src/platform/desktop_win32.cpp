#include "platform/desktop.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/platform.h"
#include "platform/win32_shared.h"

namespace tailrun::platform {

std::string ApplicationTitle() {
  std::string path = OwnExecutablePath();
  size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The system's message box runs a modal loop of its own, which dispatches
// every message of the thread: the program's timers and windows keep
// running while it is open.
int ShowMessageBox(const std::string& text, const std::string* caption, uint32_t style) {
  std::string title = caption ? *caption : ApplicationTitle();
  return MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), style);
}

bool RunAndWait(const std::string& commandLine) {
  std::vector<char> cmd(commandLine.begin(), commandLine.end());
  cmd.push_back('\0');
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      nullptr, &si, &pi))
    return false;
  WaitForInputIdle(pi.hProcess, INFINITE);
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

void StartProgram(const std::string& commandLine) { WinExec(commandLine.c_str(), SW_SHOWNORMAL); }

namespace {
// Sound data played from memory must outlive an asynchronous play.
std::vector<uint8_t> gSoundBuffer;
}  // namespace

void PlaySoundFile(const std::string* fileName, uint32_t flags) {
  PlaySoundA(fileName ? fileName->c_str() : nullptr, nullptr, flags);
}

void PlaySoundMemory(std::vector<uint8_t> bytes, uint32_t flags) {
  PlaySoundA(nullptr, nullptr, 0);  // stop what may still play from the old buffer
  gSoundBuffer = std::move(bytes);
  PlaySoundA(reinterpret_cast<LPCSTR>(gSoundBuffer.data()), nullptr, flags);
}

void SendWindowMessage(int32_t window, int32_t message, int32_t first, int32_t second) {
  SendMessageA(reinterpret_cast<HWND>(static_cast<intptr_t>(window)), static_cast<UINT>(message),
               static_cast<WPARAM>(first), static_cast<LPARAM>(second));
}

void PostWindowMessage(int32_t window, int32_t message, int32_t first, int32_t second) {
  PostMessageA(reinterpret_cast<HWND>(static_cast<intptr_t>(window)), static_cast<UINT>(message),
               static_cast<WPARAM>(first), static_cast<LPARAM>(second));
}

}  // namespace tailrun::platform
