// TGlassFrame: a windowless, partly transparent area. What its parent has
// painted beneath it shows through, blended with TranspColor: Transparency
// is the share of the background in percent (0 opaque TranspColor, 100 no
// tint at all). A frame line is drawn in Color. With Moveable set the user
// drags the frame with the left button.
#pragma once
#include "toolkit/controls.h"

namespace tailrun {

class TGlassFrame : public TGraphicControl {
 public:
  TGlassFrame();

  uint8_t Moveable = 0;
  uint8_t Transparency() const { return transparency_; }
  void SetTransparency(int v);
  TColor TranspColor() const { return tint_; }
  void SetTranspColor(TColor c) { tint_ = c, Invalidate(); }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 protected:
  void Paint() override;

 private:
  uint8_t transparency_ = 50;
  TColor tint_ = clWhite;
  bool dragging_ = false, moved_ = false;
  int grabX_ = 0, grabY_ = 0;
};

}  // namespace tailrun
