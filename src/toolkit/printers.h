// The printer: the system's printers, the selected one with its copies and
// orientation, a print job and the canvas that draws on its pages.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/graphics.h"

namespace tailrun {

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The names of the installed printers (read again on every call).
  std::vector<std::string> Printers() const;
  // The selected printer's index in Printers(); -1 selects the default
  // printer. An index outside the list raises the printer error.
  int PrinterIndex();
  void SetPrinterIndex(int index);

  int Copies();
  void SetCopies(int copies);
  // 0 portrait, 1 landscape.
  int Orientation();
  void SetOrientation(int orientation);
  bool CanCopies();
  bool CanOrientation();
  bool CanCollate();

  std::string Title;
  // The job: BeginDoc starts it on the first page, NewPage moves to the
  // next, EndDoc sends it, Abort throws it away.
  void BeginDoc();
  void EndDoc();
  void NewPage();
  void Abort();
  bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }
  int PageNumber() const { return pageNumber_; }
  int PageWidth();
  int PageHeight();

  // The device context of the job, or of the selected printer outside a job
  // (for measuring); null without a printer.
  HDC Handle();
  TCanvas& Canvas();
  // The fonts of the selected printer, sorted.
  const std::vector<std::string>& Fonts();

 private:
  class PrinterCanvas;
  // Selects the default printer when none is; false without any printer.
  bool Selected();
  void RequireSelected();
  void LoadDevMode();
  void FreeDC();
  int PageSide(bool width);
  std::string name_;
  std::vector<BYTE> devMode_;
  HDC dc_ = nullptr;
  bool printing_ = false, aborted_ = false;
  int pageNumber_ = 0;
  std::vector<std::string> fonts_;
  bool fontsRead_ = false;
  std::unique_ptr<PrinterCanvas> canvas_;
};

// The application's printer (made on first use).
TPrinter& Printer();

}  // namespace tailrun
