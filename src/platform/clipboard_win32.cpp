// The clipboard over user32. A hidden message-only window of our own owns
// what we put there, as the system requires of a clipboard writer.
#include <windows.h>

#include <cstring>

#include "platform/clipboard.h"
#include "runtime/errors.h"

namespace tailrun::platform {

namespace {

HWND gOwner = nullptr;
int gOpenCount = 0;    // nesting of Open/Close groups
bool gEmptied = false; // the current group has emptied the clipboard

HWND Owner() {
  if (gOwner) return gOwner;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TClipboardOwner";
  RegisterClassA(&wc);
  gOwner = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                           nullptr);
  return gOwner;
}

[[noreturn]] void CannotOpen() { RaiseInOut(0, "Cannot open clipboard"); }

void OpenNow() {
  if (gOpenCount == 0) {
    // Another program may hold it for a moment: try a few times.
    bool ok = false;
    for (int attempt = 0; attempt < 10 && !ok; ++attempt) {
      ok = OpenClipboard(Owner()) != FALSE;
      if (!ok) Sleep(10);
    }
    if (!ok) CannotOpen();
    gEmptied = false;
  }
  ++gOpenCount;
}

void CloseNow() {
  if (gOpenCount == 0) return;
  if (--gOpenCount == 0) {
    CloseClipboard();
    gEmptied = false;
  }
}

// Opens for the length of one operation and closes again on every exit.
struct Group {
  Group() { OpenNow(); }
  ~Group() { CloseNow(); }
};

// The first change of a group empties the clipboard.
void Adding() {
  if (!gEmptied) {
    EmptyClipboard();
    gEmptied = true;
  }
}

void SetData(UINT format, HANDLE data) {
  if (!SetClipboardData(format, data)) {
    GlobalFree(data);
    RaiseInOut(0, "Cannot put data on the clipboard");
  }
}

}  // namespace

bool ClipboardAvailable() { return true; }
void ClipboardOpen() { OpenNow(); }
void ClipboardClose() { CloseNow(); }

void ClipboardClear() {
  Group g;
  EmptyClipboard();
  gEmptied = true;
}

void ClipboardSetText(const std::string& text) {
  Group g;
  Adding();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
  if (!mem) RaiseOutOfMemory("clipboard text");
  char* p = static_cast<char*>(GlobalLock(mem));
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  GlobalUnlock(mem);
  SetData(CF_TEXT, mem);
}

std::string ClipboardGetText() {
  Group g;
  HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) return std::string();
  const char* p = static_cast<const char*>(GlobalLock(data));
  if (!p) return std::string();
  size_t limit = GlobalSize(data);
  std::string out(p, strnlen(p, limit));
  GlobalUnlock(data);
  return out;
}

void ClipboardSetHandle(uint32_t format, uint32_t handle) {
  Group g;
  Adding();
  // Handle 0 announces the format without data (delayed rendering); the
  // system answers it with 0 as well.
  if (!SetClipboardData(format, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle))) && handle != 0)
    RaiseInOut(0, "Cannot put data on the clipboard");
}

bool ClipboardHasFormat(uint32_t format) { return IsClipboardFormatAvailable(format) != FALSE; }

uint32_t ClipboardGetHandle(uint32_t format) {
  Group g;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetClipboardData(format)));
}

}  // namespace tailrun::platform
