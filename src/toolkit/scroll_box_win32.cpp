/*
 * Scrolls by moving the child controls: a bar's position is the distance they have been shifted
 * left or up. UpdateRange derives the ranges from the children, UpdateScrollBars shows or hides
 * the bars to match, and SetPosition clamps a position and shifts the children. Showing a bar
 * changes the client area and can lead back here, so updating_ stops UpdateScrollBars from
 * nesting.
 */
#include "toolkit/scroll_box.h"

#include <algorithm>

namespace tailrun {

TScrollBox::TScrollBox() {
  width_ = 185, height_ = 41;
  color_ = clBtnFace;
}

void TScrollBox::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "TailrunScrollBox";
  if (border_ == bsSingleBorder) p.exStyle |= WS_EX_CLIENTEDGE;
}

void TScrollBox::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateScrollBars();
}

void TScrollBox::Resize() {
  if (width_ == resizedWidth_ && height_ == resizedHeight_) return;
  resizedWidth_ = width_, resizedHeight_ = height_;
  TWinControl::Resize();
}

void TScrollBox::SetBorderStyle(TScrollBoxBorder b) {
  if (b == border_) return;
  border_ = b;
  RecreateWnd();
}

int TScrollBox::Page(int kind) {
  // Before there is a window, the outer size stands in for the client area.
  if (!handle_) return kind ? height_ : width_;
  RECT r;
  GetClientRect(handle_, &r);
  return kind ? r.bottom : r.right;
}

void TScrollBox::AlignControls() {
  TWinControl::AlignControls();
  if (!updating_) UpdateScrollBars();
}

void TScrollBox::UpdateRange() {
  if (!AutoScroll) return;
  // The range reaches the far edge of the farthest child plus the margin,
  // in the unscrolled coordinates of the children.
  int right = 0, bottom = 0;
  for (TControl* c : controls_) {
    // Hidden children take no room, and aligned ones are left out of the range.
    if (!c->Visible() || c->Align() != alNone) continue;
    // Adding the position undoes the shift: a child 100 wide, moved to -30 by a position of 30,
    // still reaches to 100.
    right = std::max(right, c->Left() + c->Width() + bars_[0].position);
    bottom = std::max(bottom, c->Top() + c->Height() + bars_[1].position);
  }
  bars_[0].range = right > 0 ? right + bars_[0].margin : 0;
  bars_[1].range = bottom > 0 ? bottom + bars_[1].margin : 0;
}

void TScrollBox::UpdateScrollBars() {
  if (updating_) return;
  updating_ = true;
  UpdateRange();
  if (handle_) {
    for (int kind = 0; kind < 2; ++kind) {
      TControlScrollBar& b = bars_[kind];
      const int page = Page(kind);
      const bool show = b.visible && b.range > page;
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
      // The maximum is inclusive. A range of 300 with a page of 100 gives 0 to 299, and the thumb
      // stops at 200, the same as limit below.
      if (show) si.nMax = b.range - 1, si.nPage = static_cast<UINT>(page);
      int limit = show ? std::max(0, b.range - page) : 0;
      int want = std::clamp(b.position, 0, limit);
      si.nPos = want;
      ShowScrollBar(handle_, kind ? SB_VERT : SB_HORZ, show);
      if (show) SetScrollInfo(handle_, kind ? SB_VERT : SB_HORZ, &si, TRUE);
      // The box grew or its content shrank. With range 300, page 200 and position 150 the limit is
      // 100, so the children move back by 50. The flag is lifted for the call because SetPosition
      // refreshes the range when it is clear.
      if (want != b.position) {
        updating_ = false;
        SetPosition(kind, want);
        updating_ = true;
      }
    }
  }
  updating_ = false;
}

void TScrollBox::SetPosition(int kind, int position) {
  TControlScrollBar& b = bars_[kind ? 1 : 0];
  if (!updating_) UpdateRange();
  int limit = std::max(0, b.range - Page(kind));
  position = std::clamp(position, 0, limit);
  const int delta = b.position - position;
  if (delta == 0) return;
  b.position = position;
  for (TControl* c : controls_) {
    if (kind) c->SetBounds(c->Left(), c->Top() + delta, c->Width(), c->Height());
    else c->SetBounds(c->Left() + delta, c->Top(), c->Width(), c->Height());
  }
  if (handle_) {
    SetScrollPos(handle_, kind ? SB_VERT : SB_HORZ, position, TRUE);
    InvalidateRect(handle_, nullptr, TRUE);
  }
}

void TScrollBox::SetRange(int kind, int range) {
  bars_[kind ? 1 : 0].range = range;
  // Otherwise the next UpdateRange would replace the given range with the children's.
  AutoScroll = false;
  UpdateScrollBars();
}

void TScrollBox::SetBarVisible(int kind, bool visible) {
  bars_[kind ? 1 : 0].visible = visible;
  UpdateScrollBars();
}

void TScrollBox::SetMargin(int kind, uint16_t margin) {
  bars_[kind ? 1 : 0].margin = margin;
  UpdateScrollBars();
}

void TScrollBox::ScrollMessage(int kind, int code) {
  TControlScrollBar& b = bars_[kind];
  const int page = Page(kind);
  int pos = b.position;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_TRACKPOS;
  GetScrollInfo(handle_, kind ? SB_VERT : SB_HORZ, &si);
  switch (code) {
    case SB_LINEUP: pos -= b.increment; break;
    case SB_LINEDOWN: pos += b.increment; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
      // Without tracking, a drag moves nothing until the thumb is released, which arrives as
      // SB_THUMBPOSITION.
      if (!b.tracking) return;
      pos = si.nTrackPos;
      break;
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // Beyond the last position on purpose; SetPosition clamps it to the range less a page.
    case SB_BOTTOM: pos = b.range; break;
    default: return;
  }
  SetPosition(kind, pos);
}

LRESULT TScrollBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  // lp is 0 for the box's own bars; a scroll bar control passes its window handle there.
  if ((msg == WM_HSCROLL || msg == WM_VSCROLL) && lp == 0) {
    ScrollMessage(msg == WM_VSCROLL ? 1 : 0, LOWORD(wp));
    return 0;
  }
  if (msg == WM_SIZE) {
    LRESULT r = TWinControl::WndProc(msg, wp, lp);
    UpdateScrollBars();
    return r;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
