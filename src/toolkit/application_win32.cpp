/*
 * Runs the Windows side of the toolkit's application object: message loops, hints, timers, icons,
 * help and error boxes, along with screen size and fonts. ProcessMessage takes one message from
 * the queue, and the other loops, modal ones included, are built on it. Hints and TTimer objects
 * share one hidden window, whose UtilityProc tells them apart by timer id. Terminated is the
 * common stop signal, which HandleMessage and RunModal test. The object is created on the first
 * call of Application(), which the functions registered with the message pump also use.
 */
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "platform/cursors.h"
#include "platform/message_pump.h"
#include "platform/win32_shared.h"
#include "runtime/app_resources.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {
constexpr UINT_PTR kHintShowTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;
// TTimer ids start above the two hint ids, because UtilityProc receives them all on the same
// window.
constexpr UINT_PTR kFirstTimerId = 100;

// A function-local static is built on first use, whatever the order in which other statics are
// initialised. The map holds plain pointers, so a timer must take its entry out before it goes
// away.
std::map<UINT_PTR, TTimer*>& Timers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}
// Ids count up instead of being reused, so a WM_TIMER still queued for a stopped timer does not
// reach a newer one.
UINT_PTR gNextTimerId = kFirstTimerId;

LRESULT CALLBACK HintProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    HBRUSH back = CreateSolidBrush(ColorToRGB(Application().HintColor));
    FillRect(dc, &r, back);
    // The brush is made for each paint and must be freed here; the font below is a stock object
    // and needs no deletion.
    DeleteObject(back);
    char text[1024];
    int n = GetWindowTextA(window, text, sizeof text);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(clInfoText));
    InflateRect(&r, -2, -2);
    DrawTextA(dc, text, n, &r, DT_NOPREFIX | DT_LEFT | DT_TOP);
    SelectObject(dc, old);
    EndPaint(window, &ps);
    return 0;
  }
  // Mouse input passes through to the window beneath, so the hint does not take clicks meant for a
  // control.
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcA(window, msg, wp, lp);
}
}  // namespace

// A hint may hold two parts divided by a bar: "Save|Saves the file" gives "Save" here and "Saves
// the file" from GetLongHint. Without a bar both functions return the whole text.
std::string GetShortHint(const std::string& hint) {
  size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(0, bar);
}
std::string GetLongHint(const std::string& hint) {
  size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

// ---- TApplication --------------------------------------------------------

namespace {
void ToolkitProcessMessages() { Application().ProcessMessages(); }
void ToolkitRunModal(HWND modal, const std::function<bool()>& done) { Application().RunModal(modal, done); }
HWND ToolkitOwner() { return Application().Handle(); }
// Every loop of the application is the toolkit's from the start.
const bool kPumpInPlace =
    (platform::SetMessagePump({ToolkitProcessMessages, ToolkitRunModal, ToolkitOwner}), true);
}  // namespace

TApplication& Application() {
  // Never deleted, so code that runs during static destruction can still reach it.
  static TApplication* app = new TApplication();  // lives as long as the process
  return *app;
}

void InitCommonControlsOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                           ICC_COOL_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES};
  InitCommonControlsEx(&icc);
}

TApplication::TApplication() {
  InitCommonControlsOnce();
  Title = platform::ApplicationTitle();
  HINSTANCE inst = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = UtilityProc;
  wc.hInstance = inst;
  wc.lpszClassName = "TailrunApplication";
  RegisterClassExA(&wc);
  WNDCLASSEXA hc{};
  hc.cbSize = sizeof hc;
  hc.style = CS_SAVEBITS;
  hc.lpfnWndProc = HintProc;
  hc.hInstance = inst;
  hc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  hc.lpszClassName = "THintWindow";
  RegisterClassExA(&hc);
  // A message-only window, which is not shown and receives no broadcasts. It serves as the target
  // of WM_TIMER for hints and TTimer objects.
  utility_ = CreateWindowExA(0, "TailrunApplication", "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
  // The owner of dialogs opened without an active window: activation
  // returns to it when they close.
  WNDCLASSEXA oc{};
  oc.cbSize = sizeof oc;
  oc.lpfnWndProc = DefWindowProcA;
  oc.hInstance = inst;
  oc.lpszClassName = "TApplication";
  RegisterClassExA(&oc);
  // Visible, so that it can take the activation, but one pixel in size and far off the screen. The
  // tool window style keeps it out of the taskbar.
  handle_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TApplication", Title.c_str(), WS_POPUP | WS_VISIBLE, -32000, -32000, 1,
                            1, nullptr, nullptr, inst, nullptr);
  // The executable's own icon (a copy, so that the icon can own it).
  HICON own = LoadIconA(inst, MAKEINTRESOURCEA(kAppIconId));
  if (!own) own = LoadIconA(nullptr, IDI_APPLICATION);
  Icon.SetHandle(own ? CopyIcon(own) : nullptr);
  SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon.Handle()));
  SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon.Handle()));
  // An icon the program gives the application goes to its window and to
  // every form that has no icon of its own (and to those made later).
  Icon.OnChange = [this] {
    // The handler is installed after the executable's own icon was set, so that first icon does
    // not count as a change.
    IconChanged = true;
    SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon.Handle()));
    SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon.Handle()));
    for (TCustomForm* f : TCustomForm::Forms())
      if (f->HandleAllocated() && !f->Icon.Handle()) {
        SendMessageA(f->Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon.Handle()));
        SendMessageA(f->Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon.Handle()));
      }
  };
}

// Returns false just when the queue was empty. True means a message was taken, whether it was
// dispatched, handled as a dialog or MDI key, or was the request to quit.
bool TApplication::ProcessMessage(MSG& msg) {
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    // WM_QUIT comes out of the queue once, so the flag carries it on to the outer loops when loops
    // are nested.
    Terminated = true;
    return true;
  }
  switch (msg.message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_KEYDOWN: case WM_SYSKEYDOWN:
    case WM_NCLBUTTONDOWN:
      CancelHint();
      break;
    default:
      break;
  }
  // Keyboard navigation of the system dialogs the toolkit runs modelessly,
  // and the window-menu keys of MDI children. A window of the toolkit's own
  // is no system dialog: its class is not asked for.
  if (msg.hwnd) {
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    // Room for "#32770", the system's dialog class. Longer class names are cut to 15 characters
    // and cannot match it.
    char cls[16] = {};
    if (root && !TWinControl::FromHandle(root) && GetClassNameA(root, cls, sizeof cls) &&
        std::strcmp(cls, "#32770") == 0 && IsDialogMessageA(root, &msg))
      return true;
  }
  for (TCustomForm* f : TCustomForm::Forms())
    if (f->FormStyle() == fsMDIForm && f->ClientHandle() && TranslateMDISysAccel(f->ClientHandle(), &msg))
      return true;
  // Reached when neither the dialog nor the MDI check took the message. Those calls process it
  // themselves, and dispatching it again would handle the key twice.
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::Idle() { TControlCanvas::FreeDeviceContexts(); }

// Handles one message, or frees the cached device contexts and sleeps until the next one arrives.
void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) {
    Idle();
    // Once the run has ended there may be no further message to wake the wait.
    if (!Terminated) WaitMessage();
  }
}

namespace {
struct DisabledWindows {
  HWND keep;
  std::vector<HWND> list;
};
BOOL CALLBACK DisableWindow(HWND window, LPARAM p) {
  auto* d = reinterpret_cast<DisabledWindows*>(p);
  // Records just the windows it disables itself. Windows already disabled by an outer modal loop
  // are left out, so an inner loop does not enable them too early when it ends.
  if (window != d->keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    d->list.push_back(window);
  }
  return TRUE;
}
}  // namespace

void TApplication::RunModal(HWND modal, const std::function<bool()>& done) {
  DisabledWindows disabled{modal, {}};
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
  // Done in a destructor, so the windows are enabled again even when an exception leaves the loop.
  // A window destroyed in the meantime is skipped.
  struct Restore {
    DisabledWindows& d;
    ~Restore() {
      for (auto it = d.list.rbegin(); it != d.list.rend(); ++it)
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
    }
  } restore{disabled};
  while (!done() && !Terminated) HandleMessage();
}

void TApplication::Terminate() {
  Terminated = true;
  // Setting the flag does not wake a loop that sleeps in WaitMessage; the posted message does.
  PostQuitMessage(0);
}

void TApplication::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  // Stored before the event, so a handler that sets the same hint again returns at once instead of
  // recursing.
  hint_ = hint;
  if (OnHint) OnHint(this);
}

void TApplication::MouseOver(TControl* control) {
  if (control == hintControl_) return;
  CancelHint();
  hintControl_ = control;
  if (!control) return;
  SetHint(GetLongHint(control->Hint));
  bool showing = hintWindow_ && IsWindowVisible(hintWindow_);
  // OnHint may have run program code that moved the hint to another control or destroyed this one.
  // Comparing with hintControl_ first keeps the later tests from touching a destroyed control.
  if (control == hintControl_ && ShowHint && control->ShowsHints() && !GetShortHint(control->Hint).empty())
    SetTimer(utility_, kHintShowTimer, static_cast<UINT>(showing ? HintShortPause : HintPause), nullptr);
}

// Clears the pointer and stops the timers, so a pending hint does not read the text of a control
// that is gone.
void TApplication::ControlDestroyed(TControl* control) {
  if (hintControl_ == control) {
    CancelHint();
    hintControl_ = nullptr;
  }
}

void TApplication::CancelHint() {
  if (!utility_) return;
  KillTimer(utility_, kHintShowTimer);
  KillTimer(utility_, kHintHideTimer);
  if (hintWindow_) ShowWindow(hintWindow_, SW_HIDE);
}

void TApplication::ShowHintWindow() {
  if (!hintControl_) return;
  std::string text = GetShortHint(hintControl_->Hint);
  if (text.empty()) return;
  // Created for the first hint and then kept, hidden between hints.
  if (!hintWindow_)
    hintWindow_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "THintWindow", "",
                                  WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr),
                                  nullptr);
  if (!hintWindow_) return;
  SetWindowTextA(hintWindow_, text.c_str());
  HDC dc = GetDC(hintWindow_);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, 300, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(hintWindow_, dc);
  POINT p;
  GetCursorPos(&p);
  // The 6 extra pixels make up for the 2 that HintProc leaves free on each side and a one-pixel
  // border on each side. A text of 100 by 13 gives a window of 106 by 19.
  SetWindowPos(hintWindow_, HWND_TOPMOST, p.x, p.y + 20, r.right + 6, r.bottom + 6, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Moving a visible window without changing its size need not repaint it, so the new text is
  // asked for explicitly.
  InvalidateRect(hintWindow_, nullptr, TRUE);
}

LRESULT CALLBACK TApplication::UtilityProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_TIMER) return DefWindowProcA(window, msg, wp, lp);
  TApplication& app = Application();
  // Errors are caught here because an exception must not unwind through the system code that
  // called the window procedure.
  try {
    if (wp == kHintShowTimer) {
      // System timers repeat until killed, and the hint should be shown once.
      KillTimer(window, kHintShowTimer);
      app.ShowHintWindow();
      SetTimer(window, kHintHideTimer, static_cast<UINT>(app.HintHidePause), nullptr);
    } else if (wp == kHintHideTimer) {
      app.CancelHint();
    } else {
      auto it = Timers().find(wp);
      // A timer stopped while its message was queued has no entry and is ignored. The iterator is
      // not used after the call, since the handler may stop or destroy the timer.
      if (it != Timers().end()) it->second->Timer();
    }
  } catch (const RuntimeError& e) {
    app.HandleException(e);
  } catch (const std::bad_alloc&) {
    app.HandleException(RuntimeError(ErrorKind::OutOfMemory, "Out of memory"));
  }
  return 0;
}

void TApplication::SetTitle(const std::string& title) {
  Title = title;
  if (handle_) SetWindowTextA(handle_, title.c_str());
}

bool TApplication::HelpCommand(UINT command, ULONG_PTR data) {
  if (HelpFile.empty()) return false;
  return WinHelpA(handle_, HelpFile.c_str(), command, data) != FALSE;
}

bool TApplication::HelpContext(int context) { return HelpCommand(HELP_CONTEXT, static_cast<ULONG_PTR>(context)); }

bool TApplication::HelpJump(const std::string& topic) {
  // For topic Index this builds JumpID("","Index"). The string must stay alive until HelpCommand
  // returns, because just its address is passed on.
  std::string macro = "JumpID(\"\",\"" + topic + "\")";
  return HelpCommand(HELP_COMMAND, reinterpret_cast<ULONG_PTR>(macro.c_str()));
}

void TApplication::Minimize() {
  // MDI children are left out, since they disappear with the main form that contains them.
  for (TCustomForm* f : TCustomForm::Forms())
    if (f->HandleAllocated() && IsWindowVisible(f->Handle()) && f->FormStyle() != fsMDIChild)
      ShowWindow(f->Handle(), SW_MINIMIZE);
}

void TApplication::HandleException(const RuntimeError& error) {
  std::string text = error.message();
  // Ends the message with a full stop unless it has one: "Division by zero" becomes "Division by
  // zero.".
  if (!text.empty() && text.back() != '.') text += '.';
  MessageBoxA(GetActiveWindow(), text.c_str(), Title.c_str(), MB_OK | MB_ICONSTOP);
}

// ---- TTimer --------------------------------------------------------------

TTimer::TTimer() = default;

// Without the erase, a message already queued would call a destroyed timer.
TTimer::~TTimer() {
  if (id_) {
    KillTimer(Application().UtilityWindow(), id_);
    Timers().erase(id_);
  }
}

// Stops the system timer and starts a new one under a new id, so a change of settings begins a
// full interval again. An interval of 0, a disabled timer or a missing handler leaves it stopped
// with id_ 0.
void TTimer::UpdateTimer() {
  HWND window = Application().UtilityWindow();
  if (id_) {
    KillTimer(window, id_);
    Timers().erase(id_);
    id_ = 0;
  }
  if (interval_ == 0 || !enabled_ || !onTimer_) return;
  id_ = gNextTimerId++;
  if (!SetTimer(window, id_, interval_, nullptr)) {
    id_ = 0;
    return;
  }
  // Entered after SetTimer has succeeded. No tick can come before that, because WM_TIMER is
  // delivered through this thread's message loop.
  Timers()[id_] = this;
}

void TTimer::SetInterval(uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  UpdateTimer();
}
void TTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  UpdateTimer();
}
void TTimer::SetOnTimer(TNotifyEvent e) {
  // Not compared with the old handler, so assigning one restarts the interval even if it is the
  // same.
  onTimer_ = e;
  UpdateTimer();
}
void TTimer::Timer() {
  if (enabled_ && onTimer_) onTimer_(this);
}

// ---- TScreen -------------------------------------------------------------

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

namespace {
int CALLBACK CollectFont(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM p) {
  // Names that begin with @ are the variants for vertical writing and are left out.
  if (lf->lfFaceName[0] != '@') reinterpret_cast<std::vector<std::string>*>(p)->push_back(lf->lfFaceName);
  return 1;
}
}  // namespace

const std::vector<std::string>& TScreen::Fonts() {
  if (!fontsRead_) {
    // The list is read once and kept, so fonts installed later do not appear in it.
    fontsRead_ = true;
    HDC dc = GetDC(nullptr);
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &lf, CollectFont, reinterpret_cast<LPARAM>(&fonts_), 0);
    ReleaseDC(nullptr, dc);
    std::sort(fonts_.begin(), fonts_.end(), [](const std::string& a, const std::string& b) {
      return lstrcmpiA(a.c_str(), b.c_str()) < 0;
    });
    // A face can be reported once for each character set it supports. unique removes just
    // neighbouring duplicates, so it depends on the sort above.
    fonts_.erase(std::unique(fonts_.begin(), fonts_.end()), fonts_.end());
  }
  return fonts_;
}

int16_t TScreen::Cursor() const { return platform::ScreenCursor(); }
void TScreen::SetCursor(int16_t number) { platform::SetScreenCursor(number); }
HCURSOR TScreen::Cursors(int number) const { return reinterpret_cast<HCURSOR>(platform::CursorHandle(number)); }

}  // namespace tailrun
