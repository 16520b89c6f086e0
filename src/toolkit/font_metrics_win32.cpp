/*
 * Converts between point sizes and font heights with MulDiv, which rounds to the nearest integer
 * and keeps the intermediate product in 64 bits.
 */
#include "toolkit/font_metrics.h"

#include <cstdlib>

namespace tailrun::toolkit {

int ScreenPixelsPerInch() {
  HDC dc = GetDC(nullptr);
  int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(nullptr, dc);
  // Falls back to 96 if the screen gives no usable value, so the result is always positive.
  return ppi > 0 ? ppi : USER_DEFAULT_SCREEN_DPI;
}

int FontHeightFromPoints(int points, int pixelsPerInch) { return -MulDiv(points, pixelsPerInch, 72); }

int PointsFromFontHeight(int height, int pixelsPerInch) {
  return pixelsPerInch > 0 ? MulDiv(std::abs(height), 72, pixelsPerInch) : 0;
}

}  // namespace tailrun::toolkit
