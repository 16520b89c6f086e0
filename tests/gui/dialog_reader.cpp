// A test helper for windowed programs: waits for a message box to appear,
// prints its caption, texts and buttons on standard output, and presses its
// OK button as a user would (or closes it when it has none), or the button
// whose text is the second argument. Exits 1 when no message box appears
// in time, 2 when the named button is not there.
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
  if (std::string(cls) == "Static") std::printf("text: %s\n", text);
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
  for (int i = 0; i < seconds * 10; ++i) {
    Found f;
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&f));
    if (f.dialog) {
      char caption[256] = {};
      GetWindowTextA(f.dialog, caption, sizeof caption);
      std::printf("caption: %s\n", caption);
      EnumChildWindows(f.dialog, PrintChild, 0);
      std::fflush(stdout);
      if (argc > 2) {
        Named n{argv[2]};
        EnumChildWindows(f.dialog, FindButton, reinterpret_cast<LPARAM>(&n));
        if (!n.button) {
          std::printf("no button %s\n", argv[2]);
          PostMessageA(f.dialog, WM_CLOSE, 0, 0);
          return 2;
        }
        SendMessageA(n.button, BM_CLICK, 0, 0);
        return 0;
      }
      HWND ok = GetDlgItem(f.dialog, IDOK);
      if (ok) SendMessageA(ok, BM_CLICK, 0, 0);
      else PostMessageA(f.dialog, WM_CLOSE, 0, 0);
      return 0;
    }
    Sleep(100);
  }
  std::printf("no message box\n");
  return 1;
}
