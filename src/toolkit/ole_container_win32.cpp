#include "toolkit/ole_container.h"

namespace tailrun {

TOleContainer::TOleContainer() {
  width_ = 121;
  height_ = 121;
  color_ = clWindow;
  TabStop = true;
}

void TOleContainer::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.className = "TOleContainer";
  if (borderStyle_ == 1) params.style |= WS_BORDER;
}

void TOleContainer::SetBorderStyle(int style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  if (HandleAllocated()) RecreateWnd();
}

void TOleContainer::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (HandleAllocated() && Enabled()) SetFocus();
  TWinControl::MouseDown(button, shift, x, y);
}

void TOleContainer::ObjectMoved(const TRect& bounds) {
  if (OnObjectMove) OnObjectMove(this, bounds);
  SetBounds(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
}

}  // namespace tailrun
