// A test helper for screens of other DPI settings: prints what a program of
// the runtime sees (it carries the runtime's manifest), one "name=value" a
// line: the process's DPI awareness, the screen's pixels per inch, the outer
// size of windows created with a size in pixels, and the height of a
// 10-point font from the toolkit's point-to-pixel helper, with the height of
// the characters of the font made from it.
#include <windows.h>

#include <cstdio>

#include "toolkit/font_metrics.h"

namespace {

void PrintWindowSize(const char* name, DWORD style, int w, int h) {
  HWND hwnd = CreateWindowExA(0, "STATIC", "probe", style, 10, 10, w, h, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  RECT r{};
  if (hwnd) GetWindowRect(hwnd, &r);
  std::printf("%s=%ldx%ld\n", name, r.right - r.left, r.bottom - r.top);
  if (hwnd) DestroyWindow(hwnd);
}

// The thread's DPI awareness as Windows 10 reports it: 0 unaware, 1 aware
// of the system setting, 2 per monitor; -1 where the calls are missing.
int Awareness() {
  HMODULE user = GetModuleHandleA("user32.dll");
  using GetContext = void*(WINAPI*)();
  using FromContext = int(WINAPI*)(void*);
  auto get = reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
  auto from = reinterpret_cast<FromContext>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
  return get && from ? from(get()) : -1;
}

}  // namespace

int main() {
  std::printf("aware=%d\n", IsProcessDPIAware() ? 1 : 0);
  std::printf("awareness=%d\n", Awareness());
  int ppi = tailrun::toolkit::ScreenPixelsPerInch();
  std::printf("logpixelsy=%d\n", ppi);
  PrintWindowSize("popup", WS_POPUP | WS_VISIBLE, 300, 200);
  PrintWindowSize("captioned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200);

  int height = tailrun::toolkit::FontHeightFromPoints(10);
  std::printf("font10=%d\n", height);
  std::printf("points=%d\n", tailrun::toolkit::PointsFromFontHeight(height, ppi));
  HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  std::printf("charheight=%ld\n", tm.tmHeight - tm.tmInternalLeading);
  return 0;
}
