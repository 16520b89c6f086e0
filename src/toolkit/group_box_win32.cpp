#include "toolkit/group_box.h"

#include <algorithm>

#include "toolkit/font_metrics.h"

namespace tailrun {

namespace {
constexpr int kEdge = 2;          // the etched line's width
constexpr int kDefaultLine = 13;  // a caption line when the screen cannot measure the font
}  // namespace

TGroupBox::TGroupBox() { width_ = 185, height_ = 105; }

void TGroupBox::SetCaption(const std::string& text) {
  TWinControl::SetCaption(text);
  Invalidate();
}

void TGroupBox::Invalidate() {
  if (handle_) RedrawWindow(handle_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
}

RECT TGroupBox::FrameInsets() const {
  int line = toolkit::FontLineHeight(const_cast<TFont&>(Font).Handle());
  if (line <= 0) line = kDefaultLine;
  return RECT{kEdge, line + kEdge, kEdge, kEdge};
}

TRect TGroupBox::ClientRect() const {
  if (handle_) return TWinControl::ClientRect();
  const RECT in = FrameInsets();
  const int w = width_ - static_cast<int>(in.left + in.right), h = height_ - static_cast<int>(in.top + in.bottom);
  return TRect{0, 0, std::max(0, w), std::max(0, h)};
}

void TGroupBox::FontChanged() {
  TWinControl::FontChanged();
  // The caption line follows the font: the client area moves with it.
  if (handle_) SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  AlignControls();
}

// The frame and the caption, drawn on the window outside the client area.
void TGroupBox::PaintFrame() {
  HDC dc = GetWindowDC(handle_);
  RECT outer;
  GetWindowRect(handle_, &outer);
  OffsetRect(&outer, -outer.left, -outer.top);
  const RECT in = FrameInsets();
  ExcludeClipRect(dc, in.left, in.top, outer.right - in.right, outer.bottom - in.bottom);
  HBRUSH back = CreateSolidBrush(ColorToRGB(color_));
  ::FillRect(dc, &outer, back);
  HGDIOBJ oldFont = SelectObject(dc, Font.Handle());
  const int line = in.top - kEdge;
  RECT frame = outer;
  frame.top += line / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::string text = Caption();
  if (!text.empty()) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RECT t{8, 0, 8 + size.cx + 4, line};  // the frame line gives way to the caption
    ::FillRect(dc, &t, back);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(enabled_ ? Font.Color() : static_cast<TColor>(0x80000011)));
    TextOutA(dc, 10, 0, text.c_str(), static_cast<int>(text.size()));
  }
  SelectObject(dc, oldFont);
  DeleteObject(back);
  ReleaseDC(handle_, dc);
}

LRESULT TGroupBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lp);  // the first rectangle in both forms
      const RECT in = FrameInsets();
      r->left += in.left, r->top += in.top, r->right -= in.right, r->bottom -= in.bottom;
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCPAINT:
      PaintFrame();
      return 0;
    case WM_NCHITTEST:
      // The frame and the caption are the box's too: their presses reach
      // its handlers (at positions above or left of the client area).
      return HTCLIENT;
    case WM_ENABLE: {
      LRESULT r = TWinControl::WndProc(msg, wp, lp);
      Invalidate();
      return r;
    }
    default:
      return TWinControl::WndProc(msg, wp, lp);
  }
}

}  // namespace tailrun
