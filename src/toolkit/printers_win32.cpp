/*
 * Selects a Windows printer, keeps its driver settings as a DEVMODE and lends one device context
 * to measuring, drawing and the job. The selection is made lazily, and Handle builds the context
 * from the stored name and settings, keeping it until FreeDC drops it. Changing the printer,
 * copies or orientation therefore frees the context so that the next Handle call picks the change
 * up, and these setters are refused during a job. A job runs BeginDoc, any number of NewPage
 * calls, then EndDoc or Abort, all on that one context.
 */
#include "toolkit/printers.h"

#include <winspool.h>

#include <algorithm>
#include <set>

#include "runtime/errors.h"

namespace tailrun {

// The printer canvas draws on the printer's device context, which the
// printer owns.
class TPrinter::PrinterCanvas : public TCanvas {
 public:
  explicit PrinterCanvas(TPrinter& printer) : printer_(printer) {}
  ~PrinterCanvas() override { ReleaseHandle(); }

 protected:
  void CreateHandle() override {
    dc_ = printer_.Handle();
    // FreeDC is the place that deletes the context; the canvas only borrows it.
    ownsDC_ = false;
  }

 private:
  TPrinter& printer_;
};

namespace {

[[noreturn]] void RaisePrinter(const std::string& message) { RaiseError(ErrorKind::Printer, message); }

std::string DefaultPrinterName() {
  DWORD size = 0;
  // Asked without a buffer, the call fails but reports the length, terminator included; a length
  // of 0 means there is no default printer.
  GetDefaultPrinterA(nullptr, &size);
  if (size == 0) return {};
  std::vector<char> name(size);
  if (!GetDefaultPrinterA(name.data(), &size)) return {};
  return name.data();
}

int CALLBACK AddFontName(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM list) {
  // With DEFAULT_CHARSET a font is reported once for each character set it supports; the set drops
  // the repeats and sorts the names. Returning 1 keeps the enumeration going.
  reinterpret_cast<std::set<std::string>*>(list)->insert(font->lfFaceName);
  return 1;
}

}  // namespace

TPrinter& Printer() {
  static TPrinter* printer = new TPrinter();  // lives as long as the process
  return *printer;
}

TPrinter::TPrinter() : canvas_(std::make_unique<PrinterCanvas>(*this)) {}

TPrinter::~TPrinter() {
  canvas_->ReleaseHandle();
  FreeDC();
}

std::vector<std::string> TPrinter::Printers() const {
  std::vector<std::string> names;
  DWORD needed = 0, count = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
  auto* info = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
  // The names lie inside buffer, behind the records, so they are copied out before it goes.
  for (DWORD i = 0; i < count; ++i) names.emplace_back(info[i].pPrinterName ? info[i].pPrinterName : "");
  return names;
}

bool TPrinter::Selected() {
  if (!name_.empty()) return true;
  std::string name = DefaultPrinterName();
  if (name.empty()) {
    std::vector<std::string> all = Printers();
    if (all.empty()) return false;
    name = all.front();
  }
  // From here the choice sticks: a later change of the system's default printer is not followed
  // until SetPrinterIndex is called.
  name_ = name;
  LoadDevMode();
  return true;
}

void TPrinter::RequireSelected() {
  if (!Selected()) RaisePrinter("There is no default printer currently selected");
}

// Fetches the driver's settings for name_. On failure devMode_ stays empty, which the other
// methods accept: Copies gives 1, Orientation 0, their setters do nothing and the context is made
// with the driver's defaults.
void TPrinter::LoadDevMode() {
  devMode_.clear();
  HANDLE h = nullptr;
  if (!OpenPrinterA(const_cast<char*>(name_.c_str()), &h, nullptr)) return;
  LONG size = DocumentPropertiesA(nullptr, h, const_cast<char*>(name_.c_str()), nullptr, nullptr, 0);
  if (size > 0) {
    // The driver's size can exceed sizeof(DEVMODEA), as private driver data may follow the public
    // part, hence a byte vector.
    devMode_.resize(static_cast<size_t>(size));
    auto* dm = reinterpret_cast<DEVMODEA*>(devMode_.data());
    if (DocumentPropertiesA(nullptr, h, const_cast<char*>(name_.c_str()), dm, nullptr, DM_OUT_BUFFER) != IDOK)
      devMode_.clear();
  }
  ClosePrinter(h);
}

void TPrinter::FreeDC() {
  if (!dc_) return;
  // The canvas must let go before the context it draws on is deleted.
  canvas_->ReleaseHandle();
  DeleteDC(dc_);
  dc_ = nullptr;
  // The font list belongs to the context's printer, so Fonts reads it again.
  fontsRead_ = false;
}

int TPrinter::PrinterIndex() {
  if (!Selected()) return -1;
  std::vector<std::string> all = Printers();
  auto it = std::find(all.begin(), all.end(), name_);
  // A selected printer that has since been removed is not found and also gives -1.
  return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

void TPrinter::SetPrinterIndex(int index) {
  if (printing_) RaisePrinter("Printing in progress");
  std::string name;
  if (index == -1) {
    // The default printer, or the first one when none is the default.
    name = DefaultPrinterName();
    if (name.empty()) {
      std::vector<std::string> all = Printers();
      if (all.empty()) RaisePrinter("There is no default printer currently selected");
      name = all.front();
    }
  } else {
    std::vector<std::string> all = Printers();
    if (index < 0 || static_cast<size_t>(index) >= all.size()) RaisePrinter("Printer selected is not valid");
    name = all[static_cast<size_t>(index)];
  }
  // All checks come before this point, so a refused index leaves the old selection whole.
  // LoadDevMode then replaces any copies and orientation set for the previous printer.
  FreeDC();
  name_ = name;
  LoadDevMode();
}

int TPrinter::Copies() {
  if (!Selected() || devMode_.empty()) return 1;
  return reinterpret_cast<DEVMODEA*>(devMode_.data())->dmCopies;
}

void TPrinter::SetCopies(int copies) {
  if (printing_) RaisePrinter("Printing in progress");
  RequireSelected();
  if (devMode_.empty()) return;
  auto* dm = reinterpret_cast<DEVMODEA*>(devMode_.data());
  dm->dmCopies = static_cast<short>(copies);
  // The driver heeds a DEVMODE member only when its bit in dmFields is set.
  dm->dmFields |= DM_COPIES;
  FreeDC();
}

int TPrinter::Orientation() {
  if (!Selected() || devMode_.empty()) return 0;
  return reinterpret_cast<DEVMODEA*>(devMode_.data())->dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0;
}

void TPrinter::SetOrientation(int orientation) {
  if (printing_) RaisePrinter("Printing in progress");
  RequireSelected();
  if (devMode_.empty()) return;
  auto* dm = reinterpret_cast<DEVMODEA*>(devMode_.data());
  dm->dmOrientation = orientation == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm->dmFields |= DM_ORIENTATION;
  FreeDC();
}

bool TPrinter::CanCopies() {
  if (!Selected()) return false;
  // A failed query gives -1 and a printer limited to single copies gives 1; both count as no.
  return DeviceCapabilitiesA(name_.c_str(), nullptr, DC_COPIES, nullptr, nullptr) > 1;
}

bool TPrinter::CanOrientation() {
  if (!Selected()) return false;
  // The result is the rotation in degrees between portrait and landscape, 0 when the printer has
  // no landscape.
  return DeviceCapabilitiesA(name_.c_str(), nullptr, DC_ORIENTATION, nullptr, nullptr) > 0;
}

bool TPrinter::CanCollate() {
  if (!Selected()) return false;
  return DeviceCapabilitiesA(name_.c_str(), nullptr, DC_COLLATE, nullptr, nullptr) == 1;
}

HDC TPrinter::Handle() {
  if (!dc_ && Selected()) {
    const DEVMODEA* dm = devMode_.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(devMode_.data());
    dc_ = CreateDCA("WINSPOOL", name_.c_str(), nullptr, dm);
    // Font sizes in points come out at the printer's resolution.
    if (dc_) canvas_->Font.SetPixelsPerInch(GetDeviceCaps(dc_, LOGPIXELSY));
  }
  return dc_;
}

TCanvas& TPrinter::Canvas() { return *canvas_; }

void TPrinter::BeginDoc() {
  if (printing_) RaisePrinter("Printing in progress");
  RequireSelected();
  // A fresh context for every job, so that the page settings hold.
  FreeDC();
  HDC dc = Handle();
  if (!dc) RaisePrinter("Printer selected is not valid");
  aborted_ = false;
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = Title.c_str();
  if (StartDocA(dc, &doc) <= 0) RaisePrinter("The print job could not be started");
  // Set only once StartDocA has succeeded, so after a failed start the printer is not printing and
  // BeginDoc can be called again.
  printing_ = true;
  pageNumber_ = 1;
  StartPage(dc);
}

void TPrinter::EndDoc() {
  if (!printing_) RaisePrinter("Printer is not currently printing");
  canvas_->ReleaseHandle();
  // The page and then the document are closed while dc_ still exists; FreeDC comes last because it
  // deletes the context and sets dc_ to null.
  EndPage(dc_);
  ::EndDoc(dc_);
  printing_ = false;
  pageNumber_ = 0;
  FreeDC();
}

void TPrinter::NewPage() {
  if (!printing_) RaisePrinter("Printer is not currently printing");
  canvas_->ReleaseHandle();
  EndPage(dc_);
  StartPage(dc_);
  ++pageNumber_;
}

void TPrinter::Abort() {
  if (!printing_) RaisePrinter("Printer is not currently printing");
  canvas_->ReleaseHandle();
  AbortDoc(dc_);
  // Stays set after the job, until a later BeginDoc has its context.
  aborted_ = true;
  printing_ = false;
  pageNumber_ = 0;
  FreeDC();
}

// The printable area; a driver that reports none (Wine's PostScript driver
// without an imageable area in its description) gives the paper's size in
// device pixels instead, its sides swapped in landscape.
int TPrinter::PageSide(bool width) {
  HDC dc = Handle();
  if (!dc) return 0;
  int side = GetDeviceCaps(dc, width ? HORZRES : VERTRES);
  if (side > 0 || devMode_.empty()) return side;
  const auto* dm = reinterpret_cast<const DEVMODEA*>(devMode_.data());
  bool landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
  // Paper sizes are given for portrait, so landscape swaps them: the width is dmPaperWidth in
  // portrait but dmPaperLength in landscape, and the height the reverse.
  int tenths = (width != landscape) ? dm->dmPaperWidth : dm->dmPaperLength;
  int dpi = GetDeviceCaps(dc, width ? LOGPIXELSX : LOGPIXELSY);
  // Paper sides are in tenths of a millimetre, 254 to the inch. A4's width of 2100 at 600 dpi
  // gives 2100 * 600 / 254, rounded to 4961 pixels.
  return MulDiv(tenths, dpi, 254);
}

int TPrinter::PageWidth() { return PageSide(true); }
int TPrinter::PageHeight() { return PageSide(false); }

// The list is kept until FreeDC drops the context; the returned reference is to the member itself,
// so a later reading changes what the caller sees.
const std::vector<std::string>& TPrinter::Fonts() {
  if (!fontsRead_) {
    fonts_.clear();
    if (HDC dc = Handle()) {
      std::set<std::string> names;
      LOGFONTA font{};
      font.lfCharSet = DEFAULT_CHARSET;
      EnumFontFamiliesExA(dc, &font, AddFontName, reinterpret_cast<LPARAM>(&names), 0);
      fonts_.assign(names.begin(), names.end());
    }
    fontsRead_ = true;
  }
  return fonts_;
}

}  // namespace tailrun
