/*
 * Paints a button's picture and caption as one centred block. The state and the number of images
 * choose a part of the glyph strip, the caption is measured, and the layout turns both sizes into
 * two drawing positions. The image is then copied without its transparent colour and the text
 * drawn over a clear background.
 */
#include "toolkit/button_glyph.h"

#include <algorithm>

namespace tailrun {

void TButtonGlyph::DrawFace(TCanvas& canvas, const TRect& r, const std::string& caption, GlyphState state,
                            bool enabled, int offset) {
  // Keeping the count within 1 to 4 also keeps the division below from meeting a zero.
  const int count = std::max(1, std::min(NumGlyphs, 4));
  const bool hasGlyph = !Glyph.Empty() && Glyph.Width() > 0;
  const int gw = hasGlyph ? Glyph.Width() / count : 0;
  const int gh = hasGlyph ? Glyph.Height() : 0;
  int image = 0;
  // A state whose image is absent falls back to image 0, except that Down borrows the Clicked
  // image when there are three.
  if (state == GlyphState::Disabled && count > 1) image = 1;
  else if (state == GlyphState::Clicked && count > 2) image = 2;
  else if (state == GlyphState::Down && count > 3) image = 3;
  else if (state == GlyphState::Down && count > 2) image = 2;

  HDC dc = canvas.Handle();
  const int tw = caption.empty() ? 0 : canvas.TextWidth(caption);
  const int th = caption.empty() ? 0 : canvas.TextHeight(caption);
  const int space = (gw > 0 && tw > 0) ? Spacing : 0;
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  const int totalW = horizontal ? gw + space + tw : std::max(gw, tw);
  const int totalH = horizontal ? std::max(gh, th) : gh + space + th;
  // With r from 0 to 100, a 16 wide image, a gap of 4 and a 40 wide caption, the block is 60 wide:
  // x0 is 20 and, with the glyph on the left, the text starts at 40.
  const int x0 = r.Left + (r.Right - r.Left - totalW) / 2 + offset;
  const int y0 = r.Top + (r.Bottom - r.Top - totalH) / 2 + offset;
  int gx = x0, gy = y0, tx = x0, ty = y0;
  switch (Layout) {
    case blGlyphLeft: gy = y0 + (totalH - gh) / 2; tx = x0 + gw + space; ty = y0 + (totalH - th) / 2; break;
    case blGlyphRight: tx = x0; ty = y0 + (totalH - th) / 2; gx = x0 + tw + space; gy = y0 + (totalH - gh) / 2; break;
    case blGlyphTop: gx = x0 + (totalW - gw) / 2; tx = x0 + (totalW - tw) / 2; ty = y0 + gh + space; break;
    case blGlyphBottom: tx = x0 + (totalW - tw) / 2; gx = x0 + (totalW - gw) / 2; gy = y0 + th + space; break;
  }
  if (hasGlyph && gw > 0) {
    HDC src = Glyph.Canvas().Handle();
    COLORREF transparent = TransparentOverride == -1 ? GetPixel(src, 0, gh - 1) : ColorToRGB(TransparentOverride);
    GdiTransparentBlt(dc, gx, gy, gw, gh, src, image * gw, 0, gw, gh, transparent);
  }
  if (tw > 0) {
    int oldMode = SetBkMode(dc, TRANSPARENT);
    if (!enabled) {
      // The highlight copy, one pixel down and right, has to come first so that the gray text lies
      // over it and looks engraved.
      COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      TextOutA(dc, tx + 1, ty + 1, caption.data(), static_cast<int>(caption.size()));
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      TextOutA(dc, tx, ty, caption.data(), static_cast<int>(caption.size()));
      SetTextColor(dc, old);
    } else {
      COLORREF old = SetTextColor(dc, ColorToRGB(canvas.Font.Color()));
      TextOutA(dc, tx, ty, caption.data(), static_cast<int>(caption.size()));
      SetTextColor(dc, old);
    }
    SetBkMode(dc, oldMode);
  }
}

}  // namespace tailrun
