// Font sizes in points and in pixels (Windows only). A size given in points
// follows the screen's setting as Windows fonts do: at 96 pixels per inch a
// 10-point font is 13 pixels high, at 144 it is 20. Sizes given in pixels
// (positions, widths, a font's Height) stay in pixels.
#pragma once
#include <windows.h>

namespace tailrun::toolkit {

// The screen's pixels per inch (GetDeviceCaps LOGPIXELSY of the screen).
int ScreenPixelsPerInch();

// The LOGFONT lfHeight of a font of the given point size: negative, the
// character height without internal leading, -MulDiv(points, ppi, 72).
int FontHeightFromPoints(int points, int pixelsPerInch);
inline int FontHeightFromPoints(int points) { return FontHeightFromPoints(points, ScreenPixelsPerInch()); }

// The point size of a font height (either sign), rounded as MulDiv rounds.
int PointsFromFontHeight(int height, int pixelsPerInch);

// The height of a line of the font on the screen (its TEXTMETRIC height):
// the height the system's list windows give their items. 0 when the
// screen cannot measure it.
int FontLineHeight(HFONT font);

}  // namespace tailrun::toolkit
