// TGlyphButton: what the windowless glyph buttons (speed and oval buttons)
// share: the glyph face beside the caption, whose changes repaint the
// button.
#pragma once
#include "toolkit/button_glyph.h"
#include "toolkit/controls.h"

namespace tailrun {

class TGlyphButton : public TGraphicControl {
 public:
  TButtonGlyph Face;

  int Spacing() const { return Face.Spacing; }
  void SetSpacing(int pixels) {
    Face.Spacing = pixels;
    Invalidate();
  }
  TButtonLayout Layout() const { return Face.Layout; }
  // An ordinal outside the layouts keeps the layout (the button repaints).
  void SetLayout(int ordinal) {
    if (ordinal >= blGlyphLeft && ordinal <= blGlyphBottom) Face.Layout = static_cast<TButtonLayout>(ordinal);
    Invalidate();
  }
  int NumGlyphs() const { return Face.NumGlyphs; }
  // 1 to 4 images; another count keeps the number (the button repaints).
  void SetNumGlyphs(int count) {
    if (count >= 1 && count <= 4) Face.NumGlyphs = count;
    Invalidate();
  }
  // The glyph bitmap changed: repaint.
  void GlyphChanged() { Invalidate(); }
};

}  // namespace tailrun
