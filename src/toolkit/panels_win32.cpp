#include "toolkit/panels.h"

#include <algorithm>

namespace tailrun {

namespace {
// One bevel of width w inside r (r shrinks by w).
void Bevel(HDC dc, RECT& r, TPanelBevel bevel, int w) {
  if (bevel == bvNone) return;
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  COLORREF topLeft = bevel == bvRaised ? light : dark, bottomRight = bevel == bvRaised ? dark : light;
  for (int i = 0; i < w; ++i) {
    HPEN a = CreatePen(PS_SOLID, 1, topLeft), b = CreatePen(PS_SOLID, 1, bottomRight);
    HGDIOBJ old = SelectObject(dc, a);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, b);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left - 1, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(a);
    DeleteObject(b);
    InflateRect(&r, -1, -1);
  }
}
}  // namespace

TPanel::TPanel() {
  width_ = 185;
  height_ = 41;
}

void TPanel::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "TailrunPanel";
  p.classStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  if (borderStyle_ == bsSingleBorder) p.style |= WS_BORDER;
}

void TPanel::SetBevelInner(TPanelBevel b) {
  bevelInner_ = b;
  Invalidate();
}
void TPanel::SetBevelOuter(TPanelBevel b) {
  bevelOuter_ = b;
  Invalidate();
}
void TPanel::SetBevelWidth(int w) {
  bevelWidth_ = w < 1 ? 1 : w;
  Invalidate();
}
void TPanel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}
void TPanel::SetCaption(const std::string& text) {
  TWinControl::SetCaption(text);
  Invalidate();
}

// Without a window the client area is what the window will have: the
// bounds less the border.
TRect TPanel::ClientRect() const {
  if (HandleAllocated() || borderStyle_ != bsSingleBorder) return TWinControl::ClientRect();
  const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
  return TRect{0, 0, std::max(0, width_ - 2 * bx), std::max(0, height_ - 2 * by)};
}

void TPanel::SetBorderStyle(TBorderStyle s) {
  borderStyle_ = s;
  if (!HandleAllocated()) {
    AlignControls();
    return;
  }
  LONG style = GetWindowLongA(handle_, GWL_STYLE);
  style = s == bsSingleBorder ? (style | WS_BORDER) : (style & ~WS_BORDER);
  SetWindowLongA(handle_, GWL_STYLE, style);
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

void TPanel::PaintWindow(HDC dc) {
  RECT r;
  GetClientRect(handle_, &r);
  Bevel(dc, r, bevelOuter_, bevelWidth_);
  Bevel(dc, r, bevelInner_, bevelWidth_);
  std::string text = Caption();
  if (text.empty()) return;
  HGDIOBJ old = SelectObject(dc, Font.Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(enabled_ ? Font.Color() : static_cast<TColor>(0x80000011)));
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  flags |= alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
  InflateRect(&r, -1, 0);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
  SelectObject(dc, old);
}

}  // namespace tailrun
