// Text output statements: the console text channel (kw_print), the
// printer file (kw_lprint, kw_close_printer) and the direct standard-output
// write (kw_print_stdout).
#include <cmath>
#include <cstdio>

#include "exec/executor.h"
#include "exec/print_format.h"
#include "expr/conversions.h"
#include "expr/evaluator.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "runtime/numeric.h"
#include "runtime/reset_registry.h"
#include "runtime/state.h"

namespace tailrun {

// Turns evaluated values into text and sends them to the console text channel, a printer job or
// standard output. Each print statement evaluates its expression first and then reads one marker
// byte, where anything but kEndMark asks for a line end. The first printer statement opens the
// job, and rt.printerOpen keeps it open for later ones until ClosePrinterFile ends it.
std::string FormatPrintNumber(double v) {
  // The largest finite double has 309 integer digits; with sign, point and one decimal it still
  // fits.
  char buf[400];
  if (std::isfinite(v) && v == std::trunc(v)) {
    if (v >= -2147483648.0 && v <= 2147483647.0) return IntToText(static_cast<int32_t>(v));
    // The integer conversion fails: fixed point with one decimal.
    std::snprintf(buf, sizeof buf, "%16.1f", v);
    return buf;
  }
  if (!std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "%9s", std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF"));
    return buf;
  }
  // The width never pads here: the shortest result, such as 0.500000000, already has 11
  // characters.
  std::snprintf(buf, sizeof buf, "%9.9f", v);
  return buf;
}

std::string FormatNumberAsText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && v >= -2147483648.0 && v <= 2147483647.0)
    return IntToText(static_cast<int32_t>(v));
  return GeneralForm(v, 15);
}

namespace {

// Writes one value (and a line end) through the console text channel.
void WriteToTextChannel(std::string& out, bool lineEnd) {
  if (!rt.isConsole) RaiseFileNotOpenForOutput();
  if (lineEnd) out += "\r\n";
  platform::WriteTextChannel(out.data(), out.size());
}

}  // namespace

void PrintToTextChannel(double n, std::string& s, uint8_t kind, bool lineEnd) {
  if (kind != 1) s = FormatPrintNumber(n);
  WriteToTextChannel(s, lineEnd);
}

bool kw_print() {
  double n;
  std::string s;
  uint8_t kind = ExpressionEvaluator(n, s);
  bool lineEnd = rt.code.U8() != kEndMark;
  PrintToTextChannel(n, s, kind, lineEnd);
  return false;
}

bool kw_lprint() {
  double n;
  std::string s;
  uint8_t kind = ExpressionEvaluator(n, s);
  bool lineEnd = rt.code.U8() != kEndMark;
  // The job starts only after the expression has been evaluated, so an expression that raises an
  // error opens none.
  if (!rt.printerOpen) {
    if (!platform::PrinterStartJob()) RaiseInOut(105, "No usable printer: file not open for output");
    rt.printerOpen = true;
  }
  if (kind != 1) s = FormatPrintNumber(n);
  if (lineEnd) s += "\r\n";
  if (!platform::PrinterWrite(s.data(), s.size())) RaiseInOut(101, "Disk write error on the printer");
  return false;
}

bool kw_close_printer() {
  ClosePrinterFile();
  return false;
}

void ClosePrinterFile() {
  if (!rt.printerOpen) return;
  // Cleared before the job ends, so a repeated call returns at once.
  rt.printerOpen = false;
  platform::PrinterEndJob();
}

namespace {
// A job an earlier run in this process left open (it ended without shutdown)
// is ended before the next run starts, so that the next job starts afresh.
const StateReset kPrinterReset(ResetStage::Services, ClosePrinterFile);
}  // namespace

bool kw_print_stdout() {
  double n;
  std::string s;
  if (ExpressionEvaluator(n, s) != 1) s = FormatNumberAsText(n);
  bool lineEnd = rt.code.U8() != kEndMark;
  platform::WriteStdout(s.data(), s.size());
  // A bare LF, where the console channel and the printer get CR LF.
  if (lineEnd) platform::WriteStdout("\n", 1);
  return false;
}

}  // namespace tailrun
