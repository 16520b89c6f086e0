// A test helper that looks at a running program from outside, the way the
// monkey run and the soak watch one: finds the process by its executable's
// file name and reports on standard output, one fact a line,
//   process PID                  or "no process"
//   window HWND X Y W H TITLE    each visible top-level window (screen pixels)
//   hung HWND                    a window that did not answer WM_NULL in time
//   windows TOP ALL              top-level windows and all windows with children
//   memory PRIVATE PAGEFILE WORKING  private bytes, committed bytes and working set
//   objects GDI USER             GetGuiResources of the process
//   debugger                     a crash dialog (winedbg) is running
// Other commands: "close HWND" posts WM_CLOSE to a window, "end NAME" ends
// every process of that name.
//   window_probe look NAME [TIMEOUT_MS]
//   window_probe close HWND
//   window_probe end NAME
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<DWORD> ProcessesNamed(const char* name) {
  std::vector<DWORD> found;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32 pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe))
    if (lstrcmpiA(pe.szExeFile, name) == 0) found.push_back(pe.th32ProcessID);
  CloseHandle(snap);
  return found;
}

struct Census {
  DWORD pid = 0;
  std::vector<HWND> visible;
  int top = 0;
  int all = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM p) {
  ++reinterpret_cast<Census*>(p)->all;
  return TRUE;
}

BOOL CALLBACK CountTop(HWND hwnd, LPARAM p) {
  auto* c = reinterpret_cast<Census*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != c->pid) return TRUE;
  ++c->top;
  ++c->all;
  EnumChildWindows(hwnd, CountChild, p);
  if (IsWindowVisible(hwnd)) c->visible.push_back(hwnd);
  return TRUE;
}

void ReportWindow(HWND hwnd, DWORD timeout_ms) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  char title[256] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  std::printf("window %lu %ld %ld %ld %ld %s\n", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)),
              r.left, r.top, r.right - r.left, r.bottom - r.top, title);
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, timeout_ms, &answer) && IsWindow(hwnd))
    std::printf("hung %lu\n", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)));
}

void ReportProcess(DWORD pid) {
  HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!p) return;
  PROCESS_MEMORY_COUNTERS_EX m{};
  m.cb = sizeof m;
  if (GetProcessMemoryInfo(p, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m))
    std::printf("memory %lu %lu %lu\n", static_cast<unsigned long>(m.PrivateUsage),
                static_cast<unsigned long>(m.PagefileUsage), static_cast<unsigned long>(m.WorkingSetSize));
  std::printf("objects %lu %lu\n", GetGuiResources(p, GR_GDIOBJECTS), GetGuiResources(p, GR_USEROBJECTS));
  CloseHandle(p);
}

int Look(const char* name, DWORD timeout_ms) {
  if (!ProcessesNamed("winedbg.exe").empty()) std::printf("debugger\n");
  std::vector<DWORD> pids = ProcessesNamed(name);
  if (pids.empty()) {
    std::printf("no process\n");
    return 1;
  }
  Census c;
  c.pid = pids.front();
  std::printf("process %lu\n", c.pid);
  EnumWindows(CountTop, reinterpret_cast<LPARAM>(&c));
  for (HWND hwnd : c.visible) ReportWindow(hwnd, timeout_ms);
  std::printf("windows %d %d\n", c.top, c.all);
  ReportProcess(c.pid);
  return 0;
}

int End(const char* name) {
  for (DWORD pid : ProcessesNamed(name)) {
    HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (p) {
      TerminateProcess(p, 99);
      CloseHandle(p);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  int result = 2;
  if (command == "look" && argc > 2)
    result = Look(argv[2], argc > 3 ? static_cast<DWORD>(std::atoi(argv[3])) : 5000);
  else if (command == "close" && argc > 2)
    result = PostMessageA(reinterpret_cast<HWND>(std::strtoul(argv[2], nullptr, 10)), WM_CLOSE, 0, 0) ? 0 : 1;
  else if (command == "end" && argc > 2)
    result = End(argv[2]);
  else
    std::fprintf(stderr, "usage: window_probe look NAME [TIMEOUT_MS] | close HWND | end NAME\n");
  std::fflush(stdout);
  return result;
}
