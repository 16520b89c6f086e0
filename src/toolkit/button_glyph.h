// The glyph of the windowless buttons: a bitmap holding NumGlyphs images
// side by side (up, disabled, pressed, down), drawn with its bottom-left
// pixel's colour transparent, placed beside the caption by a layout.
#pragma once
#include <string>

#include "toolkit/graphics.h"

namespace tailrun {

enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Which of the glyph's images a button in that state shows.
enum class GlyphState : uint8_t { Up, Disabled, Clicked, Down };

struct TButtonGlyph {
  TBitmap Glyph;
  int NumGlyphs = 1;
  int Spacing = 4;
  TButtonLayout Layout = blGlyphLeft;
  // The colour not drawn; -1: the glyph's bottom-left pixel.
  TColor TransparentOverride = -1;

  // Draws the glyph and the caption centred in r on the canvas (its font
  // already set); offset moves both (a pressed button's face).
  void DrawFace(TCanvas& canvas, const TRect& r, const std::string& caption, GlyphState state, bool enabled,
                int offset);
};

}  // namespace tailrun
