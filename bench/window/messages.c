/* The C twin of messages.tasm: 100 000 messages posted to a window, 1 000 at
   a time, each dispatched to its window procedure, which adds 1 to a counter
   when the message is the program's own (0x0401). */
#include <stdio.h>
#include <windows.h>

static int handled;

static LRESULT CALLBACK FormProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == 0x0401) handled++;
  return DefWindowProcA(window, msg, wp, lp);
}

static void Print(const char* text) {
  DWORD written;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)lstrlenA(text), &written, NULL);
}

static void ProcessPending(void) {
  MSG msg;
  while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
  WNDCLASSA wc = {0};
  wc.lpfnWndProc = FormProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = "Form";
  RegisterClassA(&wc);
  HWND form = CreateWindowExA(0, "Form", "Messages", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                              NULL, NULL, instance, NULL);
  ShowWindow(form, SW_SHOWNORMAL);
  ProcessPending();
  for (int batch = 1; batch <= 100; batch++) {
    for (int k = 1; k <= 1000; k++) PostMessageA(form, 0x0401, k, 0);
    ProcessPending();
  }
  char line[64];
  sprintf(line, "checksum %d\n", handled);
  Print(line);
  return 0;
}
