// Console, screen and dialog built-in functions: keys, standard input, the
// console cursor and screen cells, console handles and size, the display,
// the mouse cursor and position, message boxes and the message dialog.
#include <cstring>

#include "console/console_screen.h"
#include "events/event_registers.h"
#include "expr/conversions.h"
#include "expr/evaluator.h"
#include "platform/cursors.h"
#include "platform/desktop.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "runtime/storage.h"

namespace tailrun {

#define BUILTIN(code, name, mnemonic, layout) void name(Eval&);
#include "expr/builtin_table.def"

namespace {

constexpr size_t kStdinBuffer = 32768;

// Standard input as the line reader and the direct read share it: bytes
// the line reader took from the handle but did not use yet.
struct StdinBuffer {
  std::string pending;
  size_t at = 0;
  bool ended = false;

  size_t Left() const { return pending.size() - at; }
  bool Fill() {
    if (ended) return false;
    std::string chunk;
    if (!platform::ReadStdin(kStdinBuffer, chunk)) {
      ended = true;
      return false;
    }
    pending.erase(0, at);
    at = 0;
    pending += chunk;
    return true;
  }
};
StdinBuffer gStdin;

// One line without its line end (LF or CR LF); at the end of the input the
// rest, or the empty text.
void ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    if (gStdin.Left() == 0 && !gStdin.Fill()) return;
    const char* begin = gStdin.pending.data() + gStdin.at;
    const void* nl = std::memchr(begin, '\n', gStdin.Left());
    if (nl) {
      size_t n = static_cast<const char*>(nl) - begin;
      line.append(begin, n);
      gStdin.at += n + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return;
    }
    line.append(begin, gStdin.Left());
    gStdin.at = gStdin.pending.size();
    if (line.size() > kMaxTextBytes) RaiseTextTooLong("line of standard input");
  }
}

}  // namespace

void FnKey(Eval& e) {
  platform::RequireWindows("FnKey");
  std::string& s = e.PushStrSlot();
  s.clear();
  if (!KeyPressed()) return;
  int16_t k = ReadKey(rt.keyMode);
  if (k > 0) {
    s.push_back(static_cast<char>(k));
  } else if (k < 0) {
    s.push_back('\x1b');
    s.push_back(static_cast<char>(-k));
  }
}

// The line as a string, and its number straight in the numeric output of
// the evaluation (a line that is no number gives 0 there).
void FnInputLine(Eval& e) {
  if (!platform::IsConsoleProcess() || !platform::StdinUsable()) RaiseInOut(104, "File not open for input");
  std::string& line = e.PushStrSlot();
  ReadLine(line);
  double v = 0.0;
  try {
    v = TextToNumber(line);
  } catch (const RuntimeError&) {
    v = 0.0;
  }
  if (e.numOut) *e.numOut = v;
}

void FnReadStdin(Eval& e) {
  int32_t n = Round32(EvalNumber());
  std::string& s = e.PushStrSlot();
  s.clear();
  if (n <= 0) return;
  size_t want = static_cast<size_t>(n) < kStdinBuffer ? static_cast<size_t>(n) : kStdinBuffer;
  if (gStdin.Left() > 0) {
    size_t take = want < gStdin.Left() ? want : gStdin.Left();
    s.assign(gStdin.pending, gStdin.at, take);
    gStdin.at += take;
    return;
  }
  if (!platform::ReadStdin(want, s)) s.clear();
}

void FnCursorColumn(Eval& e) {
  EvalNumber();
  e.PushNum(CursorColumn());
}

void FnCursorRow(Eval& e) { e.PushNum(CursorRow()); }

void FnConsolePeek(Eval& e) {
  platform::RequireWindows("FnConsolePeek");
  e.PushNum(PeekScreen(static_cast<uint16_t>(Round32(EvalNumber()))));
}

// The page is kept in a byte: a negative page lies outside the 8 pages and
// reads 0.
void FnPagePeek(Eval& e) {
  uint8_t page = static_cast<uint8_t>(Round32(EvalNumber()) % 8);
  uint16_t offset = static_cast<uint16_t>(Round32(EvalNumber()));
  if (page == 0) {
    platform::RequireWindows("FnPagePeek");
    e.PushNum(PeekScreen(offset));
  } else {
    e.PushNum(PeekPage(page, offset));
  }
}

void FnConsoleInputHandle(Eval& e) { e.PushNum(static_cast<double>(platform::ConsoleInputHandle())); }
void FnConsoleOutputHandle(Eval& e) { e.PushNum(static_cast<double>(platform::ConsoleOutputHandle())); }
void FnConsoleWidth(Eval& e) { e.PushNum(kScreenColumns); }
void FnConsoleHeight(Eval& e) { e.PushNum(kScreenRows); }
void FnScreenWidth(Eval& e) { e.PushNum(platform::ScreenWidthPixels()); }
void FnScreenHeight(Eval& e) { e.PushNum(platform::ScreenHeightPixels()); }
void FnScreenCursor(Eval& e) { e.PushNum(platform::ScreenCursor()); }

void FnCursorHandle(Eval& e) {
  int32_t number = Trunc32(EvalNumber());
  platform::RequireWindows("FnCursorHandle");
  e.PushNum(static_cast<double>(platform::CursorHandle(number)));
}

void FnMouseX(Eval& e) { e.PushNum(LastMouseX); }
void FnMouseY(Eval& e) { e.PushNum(LastMouseY); }

void FnMessageBox(Eval& e) {
  std::string text = EvalText();
  std::string caption = EvalText();
  int32_t flags = Trunc32(EvalNumber());
  platform::RequireWindows("FnMessageBox");
  e.PushNum(platform::ShowMessageBox(text, &caption, static_cast<uint32_t>(flags)));
}

// The button bits of the function (0 Yes, 1 No, 2 OK, 3 Cancel, 4 Abort,
// 5 Retry, 6 Ignore, 7 All, 8 Help) in the dialog's own order (4 Help,
// 5 Abort, 6 Retry, 7 Ignore, 8 All).
static uint32_t DialogButtons(uint32_t bits) {
  uint32_t mask = bits & 0xF;
  if (bits & (1u << 4)) mask |= 1u << 5;
  if (bits & (1u << 5)) mask |= 1u << 6;
  if (bits & (1u << 6)) mask |= 1u << 7;
  if (bits & (1u << 7)) mask |= 1u << 8;
  if (bits & (1u << 8)) mask |= 1u << 4;
  return mask;
}

void FnMessageDialog(Eval& e) {
  std::string text = EvalText();
  int32_t kind = Round32(EvalNumber());
  int32_t buttons = Round32(EvalNumber());
  Round32(EvalNumber());  // the help context: there is no help system to show it
  platform::RequireWindows("FnMessageDialog");
  int r = platform::ShowMessageDialog(text, kind, DialogButtons(static_cast<uint32_t>(buttons)));
  e.PushNum(static_cast<uint16_t>(r));
}

}  // namespace tailrun
