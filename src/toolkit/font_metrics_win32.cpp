#include "toolkit/font_metrics.h"

#include <cstdlib>

namespace tailrun::toolkit {

int ScreenPixelsPerInch() {
  HDC dc = GetDC(nullptr);
  int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(nullptr, dc);
  return ppi > 0 ? ppi : USER_DEFAULT_SCREEN_DPI;
}

int FontHeightFromPoints(int points, int pixelsPerInch) { return -MulDiv(points, pixelsPerInch, 72); }

int PointsFromFontHeight(int height, int pixelsPerInch) {
  return pixelsPerInch > 0 ? MulDiv(std::abs(height), 72, pixelsPerInch) : 0;
}

int FontLineHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  const bool measured = GetTextMetricsA(dc, &tm) != 0;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return measured ? tm.tmHeight : 0;
}

}  // namespace tailrun::toolkit
