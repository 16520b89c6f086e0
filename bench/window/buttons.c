/* The C twin of buttons.tasm: a form with 1 000 push buttons, 25 rows of 40,
   each created on the form, placed, sized and captioned, then the form
   shown and the queue run dry. */
#include <stdio.h>
#include <windows.h>

/* Goes through the process's output handle with WriteFile; lstrlenA leaves the terminating zero
   out of the byte count. */
static void Print(const char* text) {
  DWORD written;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)lstrlenA(text), &written, NULL);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
  WNDCLASSA wc = {0};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = "Form";
  RegisterClassA(&wc);
  RECT r = {0, 0, 1000, 750};
  /* Grows r by the frame and title bar so that the client area is exactly 1000 x 750: 40 columns
     of 25 and 25 rows of 30. */
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  HWND form = CreateWindowExA(0, "Form", "Buttons", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left, r.bottom - r.top,
                              NULL, NULL, instance, NULL);
  int i = 0;
  RECT last = {0};
  for (int row = 0; row < 25; row++)
    for (int column = 0; column < 40; column++, i++) {
      char caption[16];
      sprintf(caption, "%d", i);
      HWND b = CreateWindowExA(0, "BUTTON", caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, column * 25, row * 30, 24,
                               28, form, (HMENU)(INT_PTR)(100 + i), instance, NULL);
      if (i == 999) {
        GetWindowRect(b, &last);
        /* GetWindowRect answers in screen coordinates, so the rectangle's two corners are mapped
           into the form's client area. Button 999 sits in row 24, column 39, hence left 975 and
           top 720, and the checksum is 1000 + 975 + 720 = 2695. */
        MapWindowPoints(NULL, form, (POINT*)&last, 2);
      }
    }
  ShowWindow(form, SW_SHOWNORMAL);
  MSG msg;
  /* PeekMessageA returns zero on an empty queue, so the loop ends instead of waiting. */
  while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  char line[64];
  sprintf(line, "checksum %d\n", i + (int)last.left + (int)last.top);
  Print(line);
  return 0;
}
