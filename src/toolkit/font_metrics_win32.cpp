#include "toolkit/font_metrics.h"

#include <cstdlib>

namespace tailrun::toolkit {

// The screen's setting is read once: it holds for the process's life, and
// every font made asks for it (a form of many controls makes many fonts).
int ScreenPixelsPerInch() {
  static const int ppi = [] {
    HDC dc = GetDC(nullptr);
    int v = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc) ReleaseDC(nullptr, dc);
    return v > 0 ? v : USER_DEFAULT_SCREEN_DPI;
  }();
  return ppi;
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
