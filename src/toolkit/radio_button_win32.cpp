// Radio buttons over the system's plain radio button; the control keeps the
// checked flag and the group (the parent's radio buttons) itself.
#include "toolkit/radio_button.h"

namespace tailrun {

TRadioButton::TRadioButton() {
  width_ = 113, height_ = 17;
  TabStop = true;
}

void TRadioButton::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "BUTTON";
  p.ownClass = false;
  // The plain style, not BS_AUTORADIOBUTTON, leaves the check mark to SetChecked; with the
  // automatic style the system would set it by itself on a click.
  p.style |= BS_RADIOBUTTON | WS_TABSTOP;
}

void TRadioButton::CreateWnd() {
  // SetChecked only stores the flag while there is no window, so a new window is told of it here.
  SendMessageA(handle_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
  TWinControl::CreateWnd();
}

void TRadioButton::SetChecked(bool v) {
  // Keeps a click on the button that is already checked from raising Click again.
  if (v == checked_) return;
  checked_ = v;
  if (handle_) SendMessageA(handle_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!v) return;
  if (parent_)
    for (TControl* c : parent_->Controls())
      if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this && other->checked_) {
        other->checked_ = false;
        if (other->handle_) SendMessageA(other->handle_, BM_SETCHECK, BST_UNCHECKED, 0);
      }
  // Comes last, so that a click handler finds the other buttons of the group already unchecked.
  Click();
}

HBRUSH TRadioButton::ParentColorBrush(HDC dc) {
  const TColor c = parent_ ? parent_->Color() : color_;
  // The brush is kept between messages and made again only when the colour changes. The control
  // still owns it after handing it to the system.
  if (c != color_ || !colorBrush_) {
    color_ = c;
    if (colorBrush_) DeleteObject(colorBrush_);
    colorBrush_ = CreateSolidBrush(ColorToRGB(c));
  }
  SetBkColor(dc, ColorToRGB(c));
  SetTextColor(dc, ColorToRGB(Font.Color()));
  return colorBrush_;
}

LRESULT TRadioButton::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReflectBase + WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) SetChecked(true);
      return 0;
    case kReflectBase + WM_CTLCOLORSTATIC:
    case kReflectBase + WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(ParentColorBrush(reinterpret_cast<HDC>(wp)));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      LRESULT r = TWinControl::WndProc(msg, wp, lp);
      clicked_ = false;  // the button's own click counts, not the release
      return r;
    }
    default: return TWinControl::WndProc(msg, wp, lp);
  }
}

}  // namespace tailrun
