// The message dialog: a small dialog built at run time with an icon, the
// text and a row of buttons, run modelessly inside the toolkit's modal loop
// so that timers and the program's other windows keep running.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/message_pump.h"
#include "platform/win32_shared.h"

namespace tailrun::platform {

namespace {

// The result doubles as the button's control id, so WM_COMMAND delivers the dialog's result
// directly.
struct ButtonKind {
  uint32_t bit;
  int result;
  const char* caption;
};

// In the order the dialog shows them; Help comes last.
const ButtonKind kButtons[] = {
    {1u << 0, 6, "&Yes"},    {1u << 1, 7, "&No"},     {1u << 2, 1, "OK"},
    {1u << 3, 2, "Cancel"},  {1u << 5, 3, "&Abort"},  {1u << 6, 4, "&Retry"},
    {1u << 7, 5, "&Ignore"}, {1u << 8, 8, "&All"},    {1u << 4, 9, "&Help"},
};
constexpr int kHelpResult = 9;

// Lives on ShowMessageDialog's stack and reaches the dialog procedure through the creation
// parameter, then through DWLP_USER. It has to outlive the window's use of that pointer. The
// button pointers refer to the static table.
struct DialogSetup {
  std::string text;
  std::string caption;
  LPCSTR icon;
  std::vector<const ButtonKind*> buttons;
  int cancelResult;
  int result = 0;
  bool done = false;
};

// Records the result and leaves the window open; the modal loop sees done and ShowMessageDialog
// destroys the dialog. The pointer is null before WM_INITDIALOG and again once it has been cleared
// for destruction.
void EndWith(HWND dlg, int result) {
  auto* setup = reinterpret_cast<DialogSetup*>(GetWindowLongPtrA(dlg, DWLP_USER));
  if (!setup) return;
  setup->result = result;
  setup->done = true;
}

INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* setup = reinterpret_cast<DialogSetup*>(lp);
      SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(setup));
      SetWindowTextA(dlg, setup->caption.c_str());
      HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
      HDC dc = GetDC(dlg);
      HGDIOBJ old = SelectObject(dc, font);
      // Text wraps at 400 pixels, and DT_CALCRECT replaces the rectangle with the size needed. The
      // label's font is selected first, so that the measured size fits the text it will show.
      RECT textRect{0, 0, 400, 0};
      DrawTextA(dc, setup->text.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      SelectObject(dc, old);
      ReleaseDC(dlg, dc);
      const int margin = 12, iconSize = setup->icon ? 32 : 0, buttonW = 75, buttonH = 25, gap = 8;
      int textX = margin + (iconSize ? iconSize + margin : 0);
      int contentH = std::max<int>(textRect.bottom, iconSize);
      int rowW = static_cast<int>(setup->buttons.size()) * (buttonW + gap) - gap;
      // The wider of text and button row decides. With an icon, text 100 wide and three buttons,
      // the text needs 56 + 100 + 12 = 168 and the row 241 + 24 = 265, so the client area is 265
      // wide.
      int clientW = std::max(textX + static_cast<int>(textRect.right) + margin, rowW + 2 * margin);
      int clientH = margin + contentH + margin + buttonH + margin;
      if (setup->icon) {
        HWND icon = CreateWindowA("Static", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, iconSize,
                                  iconSize, dlg, nullptr, nullptr, nullptr);
        SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, setup->icon)), 0);
      }
      // SS_NOPREFIX matches DT_NOPREFIX in the measurement: an ampersand in the text is shown as
      // it is.
      HWND label = CreateWindowA("Static", setup->text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, textX, margin,
                                 textRect.right, textRect.bottom, dlg, nullptr, nullptr, nullptr);
      SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      int x = (clientW - rowW) / 2, y = clientH - margin - buttonH;
      bool first = true;
      for (const ButtonKind* b : setup->buttons) {
        HWND button = CreateWindowA("Button", b->caption,
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x,
                                    y, buttonW, buttonH, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(b->result)),
                                    nullptr, nullptr);
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (first) SetFocus(button);
        first = false;
        x += buttonW + gap;
      }
      RECT frame{0, 0, clientW, clientH};
      // The layout is in client pixels; this adds the caption and frame before the window is
      // centred on the screen.
      AdjustWindowRectEx(&frame, GetWindowLongA(dlg, GWL_STYLE), FALSE, GetWindowLongA(dlg, GWL_EXSTYLE));
      int w = frame.right - frame.left, h = frame.bottom - frame.top;
      SetWindowPos(dlg, HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w,
                   h, 0);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      auto* setup = reinterpret_cast<DialogSetup*>(GetWindowLongPtrA(dlg, DWLP_USER));
      int id = LOWORD(wp);
      // IDCANCEL is 2, the Cancel button's own result, and Escape arrives with it too. With Yes
      // and No alone it turns into 7; with a cancelResult of 0 it is ignored below.
      if (id == IDCANCEL) id = setup ? setup->cancelResult : 0;
      if (id == kHelpResult) return TRUE;  // no help system: the dialog stays
      if (id > 0) EndWith(dlg, id);
      return TRUE;
    }
    case WM_CLOSE: {
      auto* setup = reinterpret_cast<DialogSetup*>(GetWindowLongPtrA(dlg, DWLP_USER));
      // Closing the window ends the dialog even when cancelResult is 0, as with a lone Retry
      // button; the caller then gets 0.
      EndWith(dlg, setup ? setup->cancelResult : 0);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int ShowMessageDialog(const std::string& text, int kind, uint32_t buttons) {
  static const char* const captions[] = {"Warning", "Error", "Information", "Confirm"};
  static const LPCSTR icons[] = {IDI_EXCLAMATION, IDI_HAND, IDI_ASTERISK, IDI_QUESTION};
  DialogSetup setup;
  setup.text = text;
  setup.caption = kind >= 0 && kind <= 3 ? captions[kind] : ApplicationTitle();
  setup.icon = kind >= 0 && kind <= 3 ? icons[kind] : nullptr;
  if ((buttons & 0x1FF) == 0) buttons = 1u << 2;
  for (const ButtonKind& b : kButtons)
    if (buttons & b.bit) setup.buttons.push_back(&b);
  // Escape presses Cancel, else No, else OK; with none of them it does nothing.
  setup.cancelResult = (buttons & (1u << 3)) ? 2 : (buttons & (1u << 1)) ? 7 : (buttons & (1u << 2)) ? 1 : 0;

  // An empty dialog template; the controls are made in WM_INITDIALOG.
  alignas(4) WORD tmpl[16] = {};
  auto* dt = reinterpret_cast<DLGTEMPLATE*>(tmpl);
  dt->style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  dt->cdit = 0;
  HWND owner = GetActiveWindow();
  if (!owner) owner = CurrentMessagePump().ownerWindow();
  HWND dlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dt, owner, DialogProc,
                                        reinterpret_cast<LPARAM>(&setup));
  if (!dlg) return 0;
  ShowWindow(dlg, SW_SHOW);
  SetForegroundWindow(dlg);
  CurrentMessagePump().runModal(dlg, [&] { return setup.done || !IsWindow(dlg); });
  if (IsWindow(dlg)) {
    SetWindowLongPtrA(dlg, DWLP_USER, 0);
    DestroyWindow(dlg);
  }
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return setup.result > 0 ? setup.result : 0;
}

}  // namespace tailrun::platform
