#include "toolkit/track_bar.h"

#include <commctrl.h>

#include <algorithm>

namespace tailrun {

TTrackBar::TTrackBar() {
  width_ = 150, height_ = 45;
  TabStop = true;
}

void TTrackBar::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = TRACKBAR_CLASSA;
  p.ownClass = false;
  // The selection range messages work only with TBS_ENABLESELRANGE.
  p.style |= TBS_ENABLESELRANGE | (orientation_ == trVertical ? TBS_VERT : TBS_HORZ);
  if (tickStyle_ == tsNone) p.style |= TBS_NOTICKS;
  else if (tickStyle_ == tsAuto) p.style |= TBS_AUTOTICKS;
  // TBS_TOP and TBS_LEFT are the same bit, so this also puts the ticks at the left of a vertical
  // bar.
  if (tickMarks_ == tmTopLeft) p.style |= TBS_TOP;
  else if (tickMarks_ == tmBoth) p.style |= TBS_BOTH;
}

void TTrackBar::CreateWnd() {
  HWND h = handle_;
  SendMessageA(h, TBM_SETRANGEMIN, FALSE, min_);
  SendMessageA(h, TBM_SETRANGEMAX, FALSE, max_);
  SendMessageA(h, TBM_SETLINESIZE, 0, lineSize_);
  SendMessageA(h, TBM_SETPAGESIZE, 0, pageSize_);
  SendMessageA(h, TBM_SETTICFREQ, frequency_, 0);
  SendMessageA(h, TBM_SETSEL, FALSE, MAKELPARAM(selStart_, selEnd_));
  for (int t : ticks_) SendMessageA(h, TBM_SETTIC, 0, t);
  // Follows the range, because the control limits a position to the range it has at that moment:
  // 150 sent before a maximum of 200 would be cut to the default 100.
  SendMessageA(h, TBM_SETPOS, TRUE, position_);
  TWinControl::CreateWnd();
}

void TTrackBar::Restyle() { RecreateWnd(); }

int TTrackBar::Position() const {
  if (handle_) return static_cast<int>(SendMessageA(handle_, TBM_GETPOS, 0, 0));
  return position_;
}

void TTrackBar::Changed() { MoveTo(Position()); }

void TTrackBar::SetMin(int v) {
  min_ = v;
  if (max_ < min_) max_ = min_;
  RangeChanged();
}

void TTrackBar::SetMax(int v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  RangeChanged();
}

// A range that moves the position raises OnChange, with a window or
// before it.
void TTrackBar::RangeChanged() {
  if (handle_) {
    SendMessageA(handle_, TBM_SETRANGEMIN, TRUE, min_);
    SendMessageA(handle_, TBM_SETRANGEMAX, TRUE, max_);
    Changed();
  } else {
    MoveTo(std::clamp(position_, min_, max_));
  }
}

void TTrackBar::SetPosition(int v) {
  if (handle_) {
    SendMessageA(handle_, TBM_SETPOS, TRUE, v);
    Changed();
    return;
  }
  MoveTo(std::clamp(v, min_, max_));
}

void TTrackBar::MoveTo(int v) {
  if (v == position_) return;
  position_ = v;
  if (OnChange) OnChange(this);
}

void TTrackBar::SetFrequency(int v) {
  frequency_ = v;
  if (handle_) SendMessageA(handle_, TBM_SETTICFREQ, v, 0);
}
void TTrackBar::SetLineSize(int v) {
  lineSize_ = v;
  if (handle_) SendMessageA(handle_, TBM_SETLINESIZE, 0, v);
}
void TTrackBar::SetPageSize(int v) {
  pageSize_ = v;
  if (handle_) SendMessageA(handle_, TBM_SETPAGESIZE, 0, v);
}
void TTrackBar::SetSelStart(int v) {
  selStart_ = v;
  if (handle_) SendMessageA(handle_, TBM_SETSELSTART, TRUE, v);
}
void TTrackBar::SetSelEnd(int v) {
  selEnd_ = v;
  if (handle_) SendMessageA(handle_, TBM_SETSELEND, TRUE, v);
}
void TTrackBar::SetOrientation(TTrackBarOrientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  UpdateBoundsFromWindow();
  // A bar of 150 by 45 becomes 45 by 150, so it keeps its length along the new direction. The
  // window is then rebuilt with the new style and size.
  std::swap(width_, height_);
  if (HandleAllocated()) {
    DestroyHandle();
    HandleNeeded();
  }
}
void TTrackBar::SetTickMarks(TTickMark t) {
  if (t == tickMarks_) return;
  tickMarks_ = t;
  Restyle();
}
void TTrackBar::SetTickStyle(TTickStyle t) {
  if (t == tickStyle_) return;
  tickStyle_ = t;
  Restyle();
}
void TTrackBar::SetTick(int value) {
  // Stored even without a window, as CreateWnd replays the list.
  ticks_.push_back(value);
  if (handle_) {
    SendMessageA(handle_, TBM_SETTIC, 0, value);
    InvalidateRect(handle_, nullptr, TRUE);
  }
}

LRESULT TTrackBar::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Horizontal bars report through WM_HSCROLL and vertical ones through WM_VSCROLL. The position
  // in the message is not used, since Changed asks the control.
  if (msg == kReflectBase + WM_HSCROLL || msg == kReflectBase + WM_VSCROLL) {
    Changed();
    return 0;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
