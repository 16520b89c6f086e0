/*
 * Keeps a progress value within its range and paints it as a share of that range. The setters
 * maintain min_ <= progress_ <= max_ and request a repaint; PercentDone and Paint rely on that
 * order. Paint first draws the chosen shape inside the border, then the text, and the border last,
 * so that nothing covers it.
 */
#include "toolkit/gauge.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace tailrun {

TGauge::TGauge() {
  width_ = 100, height_ = 100;
  color_ = clWhite;
}

void TGauge::SetMinValue(int v) {
  min_ = v;
  // Pushing the other bound along keeps the range valid before std::clamp uses it. With 0 to 100
  // and progress 40, a new minimum of 150 moves all three to 150, which leaves an empty range.
  if (max_ < min_) max_ = min_;
  progress_ = std::clamp(progress_, min_, max_);
  Invalidate();
}
void TGauge::SetMaxValue(int v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  progress_ = std::clamp(progress_, min_, max_);
  Invalidate();
}
void TGauge::SetProgress(int v) {
  v = std::clamp(v, min_, max_);
  // Comparing after clamping avoids a repaint when an out-of-range value lands on the current one.
  if (v == progress_) return;
  progress_ = v;
  Invalidate();
}

int TGauge::PercentDone() const {
  // The subtraction and the multiplication by 100 could overflow 32 bits. Division truncates, so 2
  // of 3 gives 66, and 100 appears only at the maximum.
  const int64_t range = static_cast<int64_t>(max_) - min_;
  if (range <= 0) return 0;
  return static_cast<int>((static_cast<int64_t>(progress_) - min_) * 100 / range);
}

void TGauge::Paint() {
  HDC dc = Canvas().Handle();
  const int w = width_, h = height_;
  RECT all{0, 0, w, h};
  RECT inner = all;
  if (border_ == gbSingle) InflateRect(&inner, -1, -1);
  const int64_t range = static_cast<int64_t>(max_) - min_;
  const double part = range > 0 ? static_cast<double>(progress_ - min_) / static_cast<double>(range) : 0.0;
  const COLORREF back = ColorToRGB(back_), fore = ColorToRGB(fore_);
  HBRUSH backBrush = CreateSolidBrush(back), foreBrush = CreateSolidBrush(fore);
  HBRUSH colorBrush = CreateSolidBrush(ColorToRGB(color_));
  const int iw = inner.right - inner.left, ih = inner.bottom - inner.top;
  switch (kind_) {
    case gkText:
      ::FillRect(dc, &inner, backBrush);
      break;
    case gkHorizontalBar: {
      ::FillRect(dc, &inner, backBrush);
      RECT f = inner;
      // Rounded to the nearest pixel: an inner width of 98 at one half fills 49.
      f.right = inner.left + static_cast<int>(std::lround(iw * part));
      ::FillRect(dc, &f, foreBrush);
      break;
    }
    case gkVerticalBar: {
      ::FillRect(dc, &inner, backBrush);
      RECT f = inner;
      f.top = inner.bottom - static_cast<int>(std::lround(ih * part));
      ::FillRect(dc, &f, foreBrush);
      break;
    }
    case gkPie: {
      // The filled slice grows clockwise from twelve o'clock.
      ::FillRect(dc, &inner, colorBrush);
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
      HGDIOBJ oldBrush = SelectObject(dc, backBrush);
      Ellipse(dc, inner.left, inner.top, inner.right, inner.bottom);
      // At zero and at full progress both radials of the slice would coincide, and Pie could not
      // tell the two cases apart. Zero therefore draws no slice and full draws an ellipse.
      if (part > 0) {
        const double cx = (inner.left + inner.right) / 2.0, cy = (inner.top + inner.bottom) / 2.0;
        SelectObject(dc, foreBrush);
        if (part >= 1.0) {
          Ellipse(dc, inner.left, inner.top, inner.right, inner.bottom);
        } else {
          // Angles count counter-clockwise from three o'clock, so progress is subtracted from a
          // quarter turn. At 25 percent the angle is 0 and the slice covers the upper right
          // quarter. The sine is subtracted because y grows downwards.
          const double a = std::numbers::pi / 2 - part * 2 * std::numbers::pi;
          int ex = static_cast<int>(std::lround(cx + std::cos(a) * iw));
          int ey = static_cast<int>(std::lround(cy - std::sin(a) * ih));
          // Pie runs counter-clockwise from its first radial to its second.
          Pie(dc, inner.left, inner.top, inner.right, inner.bottom, ex, ey, static_cast<int>(cx), inner.top);
        }
      }
      // The brushes must be out of the DC before they are deleted at the end.
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      break;
    }
    case gkNeedle: {
      // A half disc on the bottom edge and a needle from its centre, at the
      // left for the minimum and at the right for the maximum.
      ::FillRect(dc, &inner, colorBrush);
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
      HGDIOBJ oldBrush = SelectObject(dc, backBrush);
      const int cx = (inner.left + inner.right) / 2, cy = inner.bottom - 1;
      // The ellipse is about twice the inner height, so its centre lies on the bottom edge and
      // only the upper half is drawn.
      Pie(dc, inner.left, inner.top, inner.right, inner.bottom + ih - 1, inner.right, cy, inner.left, cy);
      HPEN needle = CreatePen(PS_SOLID, 2, fore);
      SelectObject(dc, needle);
      // Zero progress gives pi, pointing left, one half points straight up and full progress gives
      // 0, pointing right. The 2 taken off the lengths below keeps the tip within the arc.
      const double a = std::numbers::pi - part * std::numbers::pi;
      MoveToEx(dc, cx, cy, nullptr);
      LineTo(dc, cx + static_cast<int>(std::lround(std::cos(a) * (iw / 2.0 - 2))),
             cy - static_cast<int>(std::lround(std::sin(a) * (ih - 2))));
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(needle);
      break;
    }
  }
  if (showText_) {
    std::string text = std::to_string(PercentDone()) + "%";
    HGDIOBJ oldFont = SelectObject(dc, Font.Handle());
    SetBkMode(dc, TRANSPARENT);
    COLORREF textColor = ColorToRGB(Font.Color());
    RECT r = inner;
    if (kind_ == gkHorizontalBar || kind_ == gkVerticalBar) {
      // Over the filled part the text is drawn in the unfilled colour.
      SetTextColor(dc, textColor == fore ? back : textColor);
    } else {
      SetTextColor(dc, textColor);
    }
    // Shortening the rectangle by a quarter raises the centred text by an eighth of the height.
    if (kind_ == gkNeedle) r.bottom -= ih / 4;
    DrawTextA(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
  }
  if (border_ == gbSingle) FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DeleteObject(backBrush);
  DeleteObject(foreBrush);
  DeleteObject(colorBrush);
}

}  // namespace tailrun
