// Nothing in the driver waits for a user or starts another program. The
// system calls that would are replaced in the driver's import slots (the
// linker takes these definitions in place of the import library's): message
// boxes, the common dialogs, popup menus, help and sounds come back at once
// as cancelled or failed, no program is started,
// and the modal loops' wait for a message, reached when the queue is empty,
// closes the windows they run for (and ends the application's loop when
// they will not close). Whatever else opens a dialog or a menu is ended by
// the hooks as it becomes active, and by the watchdog when it lasts.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "driver.h"

namespace tailrun::winfuzz {

namespace {

int gIdleWaits = 0;
DWORD gDriverThread = 0;
volatile LONG gInputNumber = 0;
volatile DWORD gInputStart = 0;

// Dialogs and menus still open when an input has run its time budget are
// cancelled, and again after every further budget's time (a handler can
// open the next); an input that runs kHangMilliseconds ends the driver
// (the bridge has reported the hang by then). The watchdog looks every
// kLookMilliseconds.
constexpr DWORD kLookMilliseconds = 20;
constexpr DWORD kHangMilliseconds = 30000;

BOOL CALLBACK CloseEnabledWindow(HWND window, LPARAM) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) PostMessageA(window, WM_CLOSE, 0, 0);
  return TRUE;
}

BOOL WINAPI NoWaitMessage() {
  if (++gIdleWaits > 16) PostQuitMessage(0);
  else EnumThreadWindows(GetCurrentThreadId(), CloseEnabledWindow, 0);
  return TRUE;
}

int WINAPI NoMessageBox(HWND, LPCSTR, LPCSTR, UINT) { return IDCANCEL; }
BOOL WINAPI NoFileDialog(LPOPENFILENAMEA) { return FALSE; }
BOOL WINAPI NoFontDialog(LPCHOOSEFONTA) { return FALSE; }
BOOL WINAPI NoPopupMenu(HMENU, UINT, int, int, int, HWND, const RECT*) { return FALSE; }
BOOL WINAPI NoProcess(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCSTR,
                      LPSTARTUPINFOA, LPPROCESS_INFORMATION) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}
UINT WINAPI NoWinExec(LPCSTR, UINT) { return ERROR_FILE_NOT_FOUND; }
BOOL WINAPI NoHelp(HWND, LPCSTR, UINT, ULONG_PTR) { return FALSE; }
BOOL WINAPI NoSound(LPCSTR, HMODULE, DWORD) { return FALSE; }

bool IsDialog(HWND window) {
  char cls[16] = {};
  return GetClassNameA(window, cls, sizeof cls) && std::strcmp(cls, "#32770") == 0;
}

LRESULT CALLBACK EndDialogs(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE && IsDialog(reinterpret_cast<HWND>(wp))) EndDialog(reinterpret_cast<HWND>(wp), IDCANCEL);
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Called by the menu loops for every message they take (and only there):
// the first one ends the loop.
LRESULT CALLBACK EndMenus(int code, WPARAM wp, LPARAM lp) {
  if (code == MSGF_MENU) EndMenu();
  return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL CALLBACK CancelWindow(HWND window, LPARAM) {
  if (IsDialog(window)) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  PostMessageA(window, WM_CANCELMODE, 0, 0);
  return TRUE;
}

DWORD WINAPI Watchdog(void*) {
  LONG seen = -1;
  DWORD cancelAt = 0;
  for (;;) {
    Sleep(kLookMilliseconds);
    LONG input = gInputNumber;
    if (input != seen) {
      seen = input;
      cancelAt = kInputMilliseconds;
      continue;
    }
    if (input % 2 == 0) continue;  // between inputs
    DWORD ran = GetTickCount() - gInputStart;
    if (ran > kHangMilliseconds) ExitProcess(4);
    if (ran > cancelAt) {
      EndMenu();  // (Wine ends the menu of any thread)
      EnumThreadWindows(gDriverThread, CancelWindow, 0);
      cancelAt = ran + kInputMilliseconds;
    }
  }
}

}  // namespace

void KeepUsersOut() {
  gDriverThread = GetCurrentThreadId();
  SetWindowsHookExA(WH_CBT, EndDialogs, nullptr, gDriverThread);
  SetWindowsHookExA(WH_MSGFILTER, EndMenus, nullptr, gDriverThread);
  CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
}

void InputStarts() {
  gIdleWaits = 0;
  gInputStart = GetTickCount();
  InterlockedIncrement(&gInputNumber);
}

void InputEnds() { InterlockedIncrement(&gInputNumber); }

}  // namespace tailrun::winfuzz

// The import slots: the name the import library gives each, the function put in it.
#define TAILRUN_IMPORT_SLOT(slot, name, function) \
  extern "C" decltype(&tailrun::winfuzz::function) const slot __asm__(name); \
  extern "C" decltype(&tailrun::winfuzz::function) const slot = tailrun::winfuzz::function;

TAILRUN_IMPORT_SLOT(gWaitMessageSlot, "__imp__WaitMessage@0", NoWaitMessage)
TAILRUN_IMPORT_SLOT(gMessageBoxSlot, "__imp__MessageBoxA@16", NoMessageBox)
TAILRUN_IMPORT_SLOT(gOpenFileSlot, "__imp__GetOpenFileNameA@4", NoFileDialog)
TAILRUN_IMPORT_SLOT(gSaveFileSlot, "__imp__GetSaveFileNameA@4", NoFileDialog)
TAILRUN_IMPORT_SLOT(gChooseFontSlot, "__imp__ChooseFontA@4", NoFontDialog)
TAILRUN_IMPORT_SLOT(gPopupMenuSlot, "__imp__TrackPopupMenu@28", NoPopupMenu)
TAILRUN_IMPORT_SLOT(gCreateProcessSlot, "__imp__CreateProcessA@40", NoProcess)
TAILRUN_IMPORT_SLOT(gWinExecSlot, "__imp__WinExec@8", NoWinExec)
TAILRUN_IMPORT_SLOT(gWinHelpSlot, "__imp__WinHelpA@16", NoHelp)
TAILRUN_IMPORT_SLOT(gPlaySoundSlot, "__imp__PlaySoundA@12", NoSound)
