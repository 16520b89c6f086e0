#include "toolkit/splitter.h"

#include <algorithm>

namespace tailrun {

TSplitter::TSplitter() {
  width_ = 3, height_ = 100;
  align_ = alLeft;
  Cursor = -14;  // the horizontal split cursor
}

void TSplitter::SetAlign(TAlign a) {
  if (Cursor == -14 || Cursor == -15) Cursor = (a == alTop || a == alBottom) ? -15 : -14;
  TGraphicControl::SetAlign(a);
}

// The edges must meet exactly: with alLeft, a control at Left 0 and Width 100 matches a splitter
// at Left 100 but not one at 101.
TControl* TSplitter::FindControl() const {
  if (!parent_) return nullptr;
  for (TControl* c : parent_->Controls()) {
    if (c == this || !c->Visible() || c->Align() != align_) continue;
    switch (align_) {
      case alLeft: if (c->Left() + c->Width() == left_) return c; break;
      case alRight: if (c->Left() == left_ + width_) return c; break;
      case alTop: if (c->Top() + c->Height() == top_) return c; break;
      case alBottom: if (c->Top() == top_ + height_) return c; break;
      default: break;
    }
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    control_ = FindControl();
    moved_ = false;
    if (control_) {
      startSize_ = (align_ == alLeft || align_ == alRight) ? control_->Width() : control_->Height();
      // Kept in the parent's coordinates, because the splitter itself moves during the drag and x
      // and y are relative to it.
      startX_ = left_ + x, startY_ = top_ + y;
    }
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  if (control_ && (shift & ssLeft)) {
    const int px = left_ + x, py = top_ + y;
    int size = startSize_;
    switch (align_) {
      case alLeft: size += px - startX_; break;
      // On the right and bottom sides the sign turns: a control 100 wide dragged 20 to the right
      // becomes 80.
      case alRight: size -= px - startX_; break;
      case alTop: size += py - startY_; break;
      case alBottom: size -= py - startY_; break;
      default: break;
    }
    // Never below MinSize, nor so large that the client area beyond the
    // splitter falls below it.
    const TRect area = parent_->ClientRect();
    const bool horizontal = align_ == alLeft || align_ == alRight;
    const int room = horizontal ? area.Right - area.Left : area.Bottom - area.Top;
    int others = 0;
    for (TControl* c : parent_->Controls())
      if (c != control_ && c->Visible() && c->Align() != alNone && c->Align() != alClient &&
          ((horizontal && (c->Align() == alLeft || c->Align() == alRight)) ||
           (!horizontal && (c->Align() == alTop || c->Align() == alBottom))))
        others += horizontal ? c->Width() : c->Height();
    // A visible splitter counts among the others: room 400, others 3 and MinSize 30 allow at most
    // 367.
    size = std::min(size, room - others - MinSize);
    // Applied last, so MinSize wins when the parent has too little room for both limits.
    size = std::max(size, MinSize);
    const int now = horizontal ? control_->Width() : control_->Height();
    if (size != now) {
      if (horizontal) control_->SetBounds(control_->Left(), control_->Top(), size, control_->Height());
      else control_->SetBounds(control_->Left(), control_->Top(), control_->Width(), size);
      control_->SetAlign(control_->Align());  // lays the parent's children out again
      moved_ = true;
    }
  }
  TGraphicControl::MouseMove(shift, x, y);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Worked out before control_ is cleared below; a click without a size change raises no OnMoved.
  const bool moved = button == mbLeft && control_ && moved_;
  if (button == mbLeft) control_ = nullptr;
  TGraphicControl::MouseUp(button, shift, x, y);
  if (moved && OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
  HDC dc = Canvas().Handle();
  RECT r{0, 0, width_, height_};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color_));
  ::FillRect(dc, &r, brush);
  DeleteObject(brush);
  if (beveled_) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
}

}  // namespace tailrun
