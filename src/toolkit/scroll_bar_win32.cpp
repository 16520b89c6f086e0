/*
 * Keeps a scroll bar's range and position in fields and mirrors them to the system control. User
 * scrolling arrives as a reflected message, goes through Scroll and OnScroll, and ends in
 * SetParams like a change by the program, so clamping and OnChange are in one place.
 */
#include "toolkit/scroll_bar.h"

#include <algorithm>

namespace tailrun {

TScrollBar::TScrollBar() {
  width_ = 121, height_ = GetSystemMetrics(SM_CYHSCROLL);
  TabStop = true;
}

void TScrollBar::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "SCROLLBAR";
  p.ownClass = false;
  p.style |= kind_ == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd() {
  // A new window knows nothing of the fields, so range and position are sent to it.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, min_, max_, 0, position_, 0};
  SetScrollInfo(handle_, SB_CTL, &si, FALSE);
  TWinControl::CreateWnd();
}

void TScrollBar::SetKind(TScrollBarKind k) {
  if (k == kind_) return;
  kind_ = k;
  UpdateBoundsFromWindow();
  // Turning the bar keeps its length and thickness: 121 by 17 becomes 17 by 121. The direction is
  // a creation style, so an existing window is made again.
  std::swap(width_, height_);
  if (HandleAllocated()) {
    DestroyHandle();
    HandleNeeded();
  }
}

void TScrollBar::SetParams(int position, int min, int max) {
  // A maximum below the minimum is raised to it, which also keeps the bounds valid for the clamp.
  if (max < min) max = min;
  position = std::clamp(position, min, max);
  const bool changed = position != position_;
  min_ = min, max_ = max, position_ = position;
  if (handle_) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, min_, max_, 0, position_, 0};
    SetScrollInfo(handle_, SB_CTL, &si, TRUE);
  }
  // Raised last, when fields and window agree, and not when just the range changed.
  if (changed && OnChange) OnChange(this);
}

void TScrollBar::Scroll(int code, int trackPos) {
  int pos = position_;
  switch (code) {
    case SB_LINEUP: pos -= SmallChange; break;
    case SB_LINEDOWN: pos += SmallChange; break;
    case SB_PAGEUP: pos -= LargeChange; break;
    case SB_PAGEDOWN: pos += LargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = trackPos; break;
    case SB_TOP: pos = min_; break;
    case SB_BOTTOM: pos = max_; break;
    default: break;
  }
  // OnScroll sees a position within the range: 98 plus a page of 10 arrives as 100 when the
  // maximum is 100. What the handler leaves in pos is clamped again by SetParams.
  pos = std::clamp(pos, min_, max_);
  if (code >= 0 && code <= SB_ENDSCROLL && OnScroll) OnScroll(this, static_cast<TScrollCode>(code), pos);
  SetPosition(pos);
}

LRESULT TScrollBar::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kReflectBase + WM_HSCROLL || msg == kReflectBase + WM_VSCROLL) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // The message carries just 16 bits of the thumb's position; the full value is asked for here.
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(handle_, SB_CTL, &si);
    Scroll(LOWORD(wp), si.nTrackPos);
    return 0;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
