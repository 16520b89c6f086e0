/*
 * Prints text on the default Windows printer through the spooler. Starting a job opens the
 * printer, a document and a page, and keeps the handle in a file-wide variable; writes go to that
 * handle until the job's end closes all three in reverse order. Without an open job, writes fail
 * and ending does nothing.
 */
#include <windows.h>
#include <winspool.h>

#include <vector>

#include "platform/printer.h"

namespace tailrun::platform {

namespace {
HANDLE gPrinter = nullptr;
}  // namespace

bool PrinterStartJob() {
  DWORD size = 0;
  // Without a buffer this call only reports the size needed, terminator included; 0 means there is
  // no default printer.
  GetDefaultPrinterA(nullptr, &size);
  if (size == 0) return false;
  std::vector<char> name(size);
  if (!GetDefaultPrinterA(name.data(), &size)) return false;
  if (!OpenPrinterA(name.data(), &gPrinter, nullptr)) {
    gPrinter = nullptr;
    return false;
  }
  DOC_INFO_1A doc{};
  char docName[] = "tailrun";
  char dataType[] = "TEXT";
  doc.pDocName = docName;
  doc.pDatatype = dataType;
  // StartDocPrinterA returns a job number, or 0 on failure; the printer is then closed and the
  // handle reset, so later writes fail cleanly.
  if (StartDocPrinterA(gPrinter, 1, reinterpret_cast<LPBYTE>(&doc)) == 0) {
    ClosePrinter(gPrinter);
    gPrinter = nullptr;
    return false;
  }
  StartPagePrinter(gPrinter);
  return true;
}

bool PrinterWrite(const char* data, size_t size) {
  if (!gPrinter) return false;
  DWORD written = 0;
  return WritePrinter(gPrinter, const_cast<char*>(data), static_cast<DWORD>(size), &written) &&
         written == size;
}

void PrinterEndJob() {
  if (!gPrinter) return;
  EndPagePrinter(gPrinter);
  EndDocPrinter(gPrinter);
  ClosePrinter(gPrinter);
  gPrinter = nullptr;
}

}  // namespace tailrun::platform
