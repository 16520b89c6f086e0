// Test helper: installs a PostScript printer, "Tailrun File Printer", whose
// port is the file printed.ps in the working folder: the spooler copies
// every finished job there. The printer is not made the default one, so
// programs that print to the default printer still find none. Started with
// the name of a file to create once the printer is ready; then it waits to
// be ended.
#include <windows.h>
#include <winspool.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: add_printer READY-FILE\n");
    return 2;
  }
  char printer[] = "Tailrun File Printer", driver[] = "Wine PostScript Driver", file[] = "wineps.drv";
  char port[MAX_PATH];
  if (!GetFullPathNameA("printed.ps", MAX_PATH, port, nullptr)) return 1;
  DeleteFileA(port);
  DRIVER_INFO_3A di{};
  di.cVersion = 3;
  di.pName = driver;
  di.pDriverPath = file;
  di.pDataFile = file;
  di.pConfigFile = file;
  if (!AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&di)) &&
      GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
    std::fprintf(stderr, "AddPrinterDriver: error %lu\n", GetLastError());
  // A printer left by an earlier run may name another folder.
  HANDLE old = nullptr;
  if (OpenPrinterA(printer, &old, nullptr)) {
    DeletePrinter(old);
    ClosePrinter(old);
  }
  PRINTER_INFO_2A pi{};
  pi.pPrinterName = printer;
  pi.pPortName = port;
  pi.pDriverName = driver;
  pi.pPrintProcessor = const_cast<char*>("WinPrint");
  pi.pDatatype = const_cast<char*>("RAW");
  pi.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE h = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&pi));
  if (!h) {
    std::fprintf(stderr, "AddPrinter: error %lu\n", GetLastError());
    return 1;
  }
  ClosePrinter(h);
  HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(ready);
  Sleep(INFINITE);
  return 0;
}
