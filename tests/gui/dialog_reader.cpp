// A test helper for windowed programs: waits for a message box to appear,
// prints its caption, texts and buttons on standard output, and presses its
// OK button as a user would (or closes it when it has none), or the button
// whose text is the second argument (an empty one means OK). With a count,
// does the same for that many message boxes one after another. A carriage
// return that does not start a line break is printed as \r, so that tests
// can tell it from one. Exits 1 when no message box appears in time, 2 when
// the named button is not there.
//   dialog_reader [SECONDS] [BUTTON] [COUNT]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Found {
  HWND dialog = nullptr;
};

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM p) {
  char cls[64];
  if (GetClassNameA(hwnd, cls, sizeof cls) && std::string(cls) == "#32770" && IsWindowVisible(hwnd)) {
    reinterpret_cast<Found*>(p)->dialog = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Prints the texts and the buttons of the dialog in window order.
BOOL CALLBACK PrintChild(HWND hwnd, LPARAM) {
  char cls[64], text[2048];
  if (!GetClassNameA(hwnd, cls, sizeof cls) || GetWindowTextA(hwnd, text, sizeof text) <= 0) return TRUE;
  if (std::string(cls) == "Static") {
    std::string shown;
    for (const char* p = text; *p; ++p) {
      if (*p == '\r' && p[1] != '\n') shown += "\\r";
      else shown += *p;
    }
    std::printf("text: %s\n", shown.c_str());
  }
  else if (std::string(cls) == "Button") std::printf("button: %s\n", text);
  return TRUE;
}

struct Named {
  std::string text;
  HWND button = nullptr;
};

BOOL CALLBACK FindButton(HWND hwnd, LPARAM p) {
  auto* n = reinterpret_cast<Named*>(p);
  char cls[64], text[256];
  if (GetClassNameA(hwnd, cls, sizeof cls) && std::string(cls) == "Button" &&
      GetWindowTextA(hwnd, text, sizeof text) >= 0 && n->text == text) {
    n->button = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  const char* press = argc > 2 && argv[2][0] ? argv[2] : nullptr;
  int count = argc > 3 ? std::atoi(argv[3]) : 1;
  HWND previous = nullptr;
  for (int i = 0; i < seconds * 10; ++i) {
    Found f;
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&f));
    if (f.dialog && f.dialog == previous && IsWindow(previous)) f.dialog = nullptr;  // still closing
    if (f.dialog) {
      char caption[256] = {};
      GetWindowTextA(f.dialog, caption, sizeof caption);
      std::printf("caption: %s\n", caption);
      EnumChildWindows(f.dialog, PrintChild, 0);
      std::fflush(stdout);
      if (press) {
        Named n{press};
        EnumChildWindows(f.dialog, FindButton, reinterpret_cast<LPARAM>(&n));
        if (!n.button) {
          std::printf("no button %s\n", press);
          PostMessageA(f.dialog, WM_CLOSE, 0, 0);
          return 2;
        }
        SendMessageA(n.button, BM_CLICK, 0, 0);
      } else {
        HWND ok = GetDlgItem(f.dialog, IDOK);
        if (ok) SendMessageA(ok, BM_CLICK, 0, 0);
        else PostMessageA(f.dialog, WM_CLOSE, 0, 0);
      }
      if (--count <= 0) return 0;
      previous = f.dialog;
      i = 0;
      continue;
    }
    Sleep(100);
  }
  std::printf("no message box\n");
  return 1;
}
