#include "toolkit/panels.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tailrun {

namespace {
// The rings of a bevel that can show: ring i draws the lines x = left + i,
// y = top + i, x = right - 1 - i and y = bottom - 1 - i (each across the
// ring), so only the rings with one of those inside the clip box put pixels
// on the screen. A bevel far wider than the panel thus costs what the panel
// shows, not its width. first and end (the rings [first, end) of one line)
// are merged in order.
struct RingSpan {
  int64_t first, end;
};

// One bevel of width w inside r (r shrinks by w).
void Bevel(HDC dc, RECT& r, TPanelBevel bevel, int w) {
  if (bevel == bvNone) return;
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  COLORREF topLeft = bevel == bvRaised ? light : dark, bottomRight = bevel == bvRaised ? dark : light;
  RECT clip;
  if (GetClipBox(dc, &clip) == ERROR) clip = r;
  const int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
  RingSpan spans[4] = {{clip.left - left, clip.right - left},
                       {clip.top - top, clip.bottom - top},
                       {right - clip.right, right - clip.left},
                       {bottom - clip.bottom, bottom - clip.top}};
  std::sort(std::begin(spans), std::end(spans), [](RingSpan a, RingSpan b) { return a.first < b.first; });
  HPEN a = CreatePen(PS_SOLID, 1, topLeft), b = CreatePen(PS_SOLID, 1, bottomRight);
  HGDIOBJ old = SelectObject(dc, a);
  int64_t next = 0;  // the first ring not drawn yet
  for (const RingSpan& span : spans) {
    for (int64_t i = std::max(span.first, next); i < std::min<int64_t>(span.end, w); ++i) {
      const int x0 = static_cast<int>(left + i), y0 = static_cast<int>(top + i);
      const int x1 = static_cast<int>(right - 1 - i), y1 = static_cast<int>(bottom - 1 - i);
      SelectObject(dc, a);
      MoveToEx(dc, x0, y1, nullptr);
      LineTo(dc, x0, y0);
      LineTo(dc, x1, y0);
      SelectObject(dc, b);
      LineTo(dc, x1, y1);
      LineTo(dc, x0 - 1, y1);
    }
    next = std::max(next, span.end);
  }
  SelectObject(dc, old);
  DeleteObject(a);
  DeleteObject(b);
  auto shrunk = [w](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  r = RECT{shrunk(left + w), shrunk(top + w), shrunk(right - w), shrunk(bottom - w)};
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
