/*
 * Runs a button that its parent's mouse events drive, since it has no window of its own. A left
 * press sets pressed_, and a release inside the button changes the down state if it belongs to a
 * group; UpdateGroup then raises the siblings of the same group. Paint works out the look from the
 * down, pressed, hover and enabled states, so changes to them ask for a repaint.
 */
#include "toolkit/speed_button.h"

namespace tailrun {

TSpeedButton::TSpeedButton() {
  width_ = 23;
  height_ = 22;
}

void TSpeedButton::SetCaption(const std::string& text) {
  caption_ = text;
  Invalidate();
}

void TSpeedButton::UpdateGroup(bool allowAllUpOnly) {
  // Group 0 means no group, and without a parent there are no siblings to update.
  if (groupIndex_ == 0 || !parent_) return;
  for (TControl* c : parent_->Controls()) {
    auto* other = dynamic_cast<TSpeedButton*>(c);
    if (!other || other == this || other->groupIndex_ != groupIndex_) continue;
    if (allowAllUpOnly) {
      other->allowAllUp_ = allowAllUp_;
    } else if (other->down_) {
      // PutDown and not SetDown: it counts the change without starting another round through the
      // group.
      other->PutDown(false);
      other->Invalidate();
    }
  }
}

void TSpeedButton::SetDown(bool down) {
  if (groupIndex_ == 0) down = false;
  if (down == down_) return;
  // A program may put any button up; only a click keeps the last down
  // button of a group without AllowAllUp down.
  PutDown(down);
  // Just a button going down affects the others; one coming up leaves them as they are.
  if (down_) UpdateGroup(false);
  Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool v) {
  allowAllUp_ = v;
  UpdateGroup(true);
}

void TSpeedButton::SetGroupIndex(int v) {
  groupIndex_ = v;
  // A button that leaves its group while down comes up, since group 0 has no down state.
  if (groupIndex_ == 0 && down_) {
    PutDown(false);
    Invalidate();
  }
}

void TSpeedButton::SetFlat(bool v) {
  flat_ = v;
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && enabled_) {
    pressed_ = true;
    Repaint();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
  if (inside != mouseInside_) {
    mouseInside_ = inside;
    // A held button looks sunken just while the mouse is over it, so crossing the edge changes its
    // look even when it is not flat.
    if (flat_ || pressed_) Invalidate();
    if (inside && flat_)
      hover_.Start(*this, [this] {
        mouseInside_ = false;
        Invalidate();
      });
  }
  TGraphicControl::MouseMove(shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && pressed_) {
    pressed_ = false;
    bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
    // A release outside cancels the press. Inside, an up button goes down and raises its group; a
    // down one comes up with AllowAllUp and otherwise stays down.
    if (inside && groupIndex_ != 0) {
      if (!down_) {
        PutDown(true);
        UpdateGroup(false);
      } else if (allowAllUp_) {
        PutDown(false);
      }
    }
    Invalidate();
  }
  if (!enabled_) clicked_ = false;
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::Paint() {
  TCanvas& canvas = Canvas();
  HDC dc = canvas.Handle();
  RECT r{0, 0, width_, height_};
  // Down, or held with the mouse over it; dragging off a held button shows it raised again.
  const bool sunken = down_ || (pressed_ && mouseInside_);
  canvas.Brush.Color = color_;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(TRect{0, 0, width_, height_});
  if (down_ && !pressed_) {
    // A button that stays down shows a dithered face, as tool bars do.
    HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT in{1, 1, width_ - 1, height_ - 1};
    FillRect(dc, &in, b);
    DeleteObject(b);
  }
  if (!flat_ || sunken || mouseInside_) {
    if (flat_) DrawEdge(dc, &r, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    else DrawEdge(dc, &r, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  canvas.Font.Assign(Font);
  // The first match wins: a disabled button shows the disabled glyph even when down, and down
  // comes before clicked.
  GlyphState state = !enabled_ ? GlyphState::Disabled : down_ ? GlyphState::Down
                     : sunken ? GlyphState::Clicked : GlyphState::Up;
  // The last argument is 1 for a sunken button and 0 otherwise.
  Face.DrawFace(canvas, TRect{2, 2, width_ - 2, height_ - 2}, caption_, state, enabled_, sunken ? 1 : 0);
}

}  // namespace tailrun
