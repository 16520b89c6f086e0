// TOvalButton: a windowless elliptical button. Only points inside its oval
// belong to it (presses outside reach what lies beneath). The face is
// filled with Color unless Transparent; the edge is drawn in
// ColorHighlight (upper left) and ColorShadow (lower right), swapped while
// the button is down or held. Buttons with the same nonzero GroupIndex are
// mutually exclusive like speed buttons; Down may be set on any button.
// The glyph's pixels of TransparentColor are not drawn.
#pragma once
#include "toolkit/glyph_button.h"
#include "toolkit/hover_watch.h"

namespace tailrun {

class TOvalButton : public TGlyphButton {
 public:
  TOvalButton();

  bool HitTest(int x, int y) const override;

  bool Down() const { return down_; }
  void SetDown(bool down);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v) { groupIndex_ = v; }
  bool Flat() const { return flat_; }
  void SetFlat(bool v) { flat_ = v; Invalidate(); }
  TColor ColorHighlight() const { return highlight_; }
  void SetColorHighlight(TColor c) { highlight_ = c; Invalidate(); }
  TColor ColorShadow() const { return shadow_; }
  void SetColorShadow(TColor c) { shadow_ = c; Invalidate(); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; Invalidate(); }
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor c) { transparentColor_ = c; Invalidate(); }

  void SetCaption(const std::string& text) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 protected:
  void Paint() override;

 private:
  bool down_ = false, flat_ = false, transparent_ = false;
  bool pressed_ = false, mouseInside_ = false;
  HoverWatch hover_;
  int groupIndex_ = 0;
  TColor highlight_ = clWhite, shadow_ = static_cast<TColor>(0x80000010);  // button shadow
  TColor transparentColor_ = 0x00FF00FF;
};

}  // namespace tailrun
