#include "toolkit/oval_button.h"

namespace tailrun {

TOvalButton::TOvalButton() {
  width_ = 75;
  height_ = 35;
}

bool TOvalButton::HitTest(int x, int y) const {
  if (width_ <= 0 || height_ <= 0) return false;
  // Inside the ellipse inscribed in the bounds: ((2x+1-w)/w)^2 + ((2y+1-h)/h)^2 <= 1.
  const double dx = (2.0 * x + 1 - width_) / width_, dy = (2.0 * y + 1 - height_) / height_;
  return dx * dx + dy * dy <= 1.0;
}

void TOvalButton::SetCaption(const std::string& text) {
  caption_ = text;
  Invalidate();
}

void TOvalButton::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  if (down_ && groupIndex_ != 0 && parent_) {
    for (TControl* c : parent_->Controls()) {
      auto* other = dynamic_cast<TOvalButton*>(c);
      if (other && other != this && other->groupIndex_ == groupIndex_ && other->down_) {
        other->down_ = false;
        other->Invalidate();
      }
    }
  }
  Invalidate();
}

void TOvalButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && enabled_) {
    pressed_ = true;
    mouseInside_ = true;
    Repaint();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TOvalButton::MouseMove(TShiftState shift, int x, int y) {
  bool inside = HitTest(x, y);
  if (inside != mouseInside_) {
    mouseInside_ = inside;
    if (pressed_ || flat_) Invalidate();
    if (inside && flat_)
      hover_.Start(*this, [this] {
        mouseInside_ = false;
        Invalidate();
      });
  }
  TGraphicControl::MouseMove(shift, x, y);
}

void TOvalButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && pressed_) {
    pressed_ = false;
    if (HitTest(x, y) && groupIndex_ != 0) SetDown(true);
    Invalidate();
  }
  // A release outside the oval is no click, even inside the bounds.
  if (!HitTest(x, y) || !enabled_) clicked_ = false;
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TOvalButton::Paint() {
  TCanvas& canvas = Canvas();
  HDC dc = canvas.Handle();
  const bool sunken = down_ || (pressed_ && mouseInside_);
  if (!transparent_) {
    canvas.Pen.Style = psClear;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = color_;
    canvas.Ellipse(0, 0, width_ + 1, height_ + 1);
  }
  if (!flat_ || sunken || mouseInside_) {
    // The edge: two half arcs of two pixels, light side and dark side.
    const COLORREF light = ColorToRGB(sunken ? shadow_ : highlight_);
    const COLORREF dark = ColorToRGB(sunken ? highlight_ : shadow_);
    HPEN lp = CreatePen(PS_SOLID, 2, light), dp = CreatePen(PS_SOLID, 2, dark);
    HGDIOBJ old = SelectObject(dc, lp);
    Arc(dc, 1, 1, width_ - 1, height_ - 1, width_, 0, 0, height_);
    SelectObject(dc, dp);
    Arc(dc, 1, 1, width_ - 1, height_ - 1, 0, height_, width_, 0);
    SelectObject(dc, old);
    DeleteObject(lp);
    DeleteObject(dp);
  }
  canvas.Font.Assign(Font);
  GlyphState state = !enabled_ ? GlyphState::Disabled : down_ ? GlyphState::Down
                     : sunken ? GlyphState::Clicked : GlyphState::Up;
  // The glyph's transparent pixels are those of TransparentColor.
  Face.TransparentOverride = transparentColor_;
  Face.DrawFace(canvas, TRect{0, 0, width_, height_}, caption_, state, enabled_, sunken ? 1 : 0);
}

}  // namespace tailrun
