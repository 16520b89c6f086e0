// Check boxes over the system's three-state button; the control keeps the
// state and sets the box itself, so that every change goes through SetState.
#include "toolkit/check_box.h"

namespace tailrun {

TCheckBox::TCheckBox() {
  width_ = 97, height_ = 17;
  TabStop = true;
}

void TCheckBox::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "BUTTON";
  p.ownClass = false;
  p.style |= BS_3STATE | WS_TABSTOP;
}

void TCheckBox::CreateWnd() {
  SendMessageA(handle_, BM_SETCHECK, state_, 0);
  TWinControl::CreateWnd();
}

void TCheckBox::SetState(TCheckBoxState s) {
  if (s == state_) return;
  state_ = s;
  if (handle_) SendMessageA(handle_, BM_SETCHECK, state_, 0);
  Click();
}

void TCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(AllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

HBRUSH TCheckBox::ParentColorBrush(HDC dc) {
  const TColor c = parent_ ? parent_->Color() : color_;
  if (c != color_ || !colorBrush_) {
    color_ = c;
    if (colorBrush_) DeleteObject(colorBrush_);
    colorBrush_ = CreateSolidBrush(ColorToRGB(c));
  }
  SetBkColor(dc, ColorToRGB(c));
  SetTextColor(dc, ColorToRGB(Font.Color()));
  return colorBrush_;
}

LRESULT TCheckBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReflectBase + WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) Toggle();
      return 0;
    case kReflectBase + WM_CTLCOLORSTATIC:
    case kReflectBase + WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(ParentColorBrush(reinterpret_cast<HDC>(wp)));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The button's own click (BN_CLICKED, also from the space key) is the
      // one that counts, not the release of the mouse.
      LRESULT r = TWinControl::WndProc(msg, wp, lp);
      clicked_ = false;
      return r;
    }
    default: return TWinControl::WndProc(msg, wp, lp);
  }
}

}  // namespace tailrun
