#include <algorithm>
#include <cmath>

#include "toolkit/labels.h"

namespace tailrun {

namespace {
constexpr TColor kGrayText = static_cast<TColor>(0x80000011);

UINT TextFlags(TAlignment alignment, bool wordWrap) {
  // Without DT_NOPREFIX an ampersand would vanish and underline the next character.
  UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
  if (wordWrap) flags |= DT_WORDBREAK;
  if (alignment == taRightJustify) flags |= DT_RIGHT;
  else if (alignment == taCenter) flags |= DT_CENTER;
  return flags;
}

// A font like `font` at an angle (tenths of a degree).
HFONT AngledFont(TFont& font, int tenths) {
  LOGFONTA lf{};
  GetObjectA(font.Handle(), sizeof lf, &lf);
  // Both angles get the same value, as the default graphics mode of Windows expects. The caller
  // deletes the font.
  lf.lfEscapement = lf.lfOrientation = tenths;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;  // a face that can be rotated
  return CreateFontIndirectA(&lf);
}
}  // namespace

TCustomLabel::TCustomLabel() {
  width_ = 65;
  height_ = 17;
}

void TCustomLabel::SetCaption(const std::string& text) {
  caption_ = text;
  AdjustBounds();
  Repaint();
}

void TCustomLabel::SetEnabled(bool v) {
  TGraphicControl::SetEnabled(v);
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool v) {
  wordWrap_ = v;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout l) {
  layout_ = l;
  Invalidate();
}

void TCustomLabel::SetTransparent(bool v) {
  transparent_ = v;
  Invalidate();
}

void TCustomLabel::FontChanged() {
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::MeasureText(int& width, int& height) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font.Handle());
  // With wrapping, DrawText keeps this width and extends the bottom; without it, the right edge
  // grows from 0 to the text's width.
  RECT r{0, 0, wordWrap_ ? std::max(width_, 1) : 0, 0};
  // An empty caption is measured as a space, so the label keeps the height of one line.
  std::string text = caption_.empty() ? std::string(" ") : caption_;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFlags(alignment_, wordWrap_) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void TCustomLabel::AdjustBounds() {
  if (!autoSize_) return;
  int w = 0, h = 0;
  MeasureText(w, h);
  // The measured width of wrapped text can be less than the label's. Taking it would narrow the
  // label with each adjustment.
  if (wordWrap_) w = width_;
  int left = left_;
  // The right edge stays in place: with left 10, width 65 and a text of 40, left becomes 35 and
  // the edge remains at 75.
  if (alignment_ == taRightJustify && !wordWrap_) left = left_ + width_ - w;
  SetBounds(left, top_, w, h);
}

void TCustomLabel::PaintBackground(HDC dc) {
  if (transparent_) return;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color_));
  RECT r{0, 0, width_, height_};
  ::FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void TCustomLabel::Paint() {
  HDC dc = Canvas().Handle();
  if (!dc) return;
  PaintBackground(dc);
  HGDIOBJ old = SelectObject(dc, Font.Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(enabled_ ? Font.Color() : kGrayText));
  UINT flags = TextFlags(alignment_, wordWrap_);
  // DrawText centres or bottom-aligns only single lines, so the height is measured first and the
  // top is moved. A text of 16 in a height of 40 starts at 12 when centred.
  RECT calc{0, 0, width_, 0};
  DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &calc, flags | DT_CALCRECT);
  int textHeight = calc.bottom - calc.top;
  RECT r{0, 0, width_, height_};
  if (layout_ == tlCenter) r.top = (height_ - textHeight) / 2;
  else if (layout_ == tlBottom) r.top = height_ - textHeight;
  DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, flags);
  SelectObject(dc, old);
}

// ---- TRotateLabel --------------------------------------------------------

void TRotateLabel::SetEscapement(int degrees) {
  // The remainder keeps its sign: 450 becomes 90 and -450 becomes -90.
  escapement_ = degrees % 360;
  AdjustBounds();
  Invalidate();
}

void TRotateLabel::SetTextStyle(TTextStyle s) {
  textStyle_ = s;
  AdjustBounds();
  Invalidate();
}

void TRotateLabel::SetUpperColor(TColor c) {
  upperColor_ = c;
  Invalidate();
}

void TRotateLabel::SetLowerColor(TColor c) {
  lowerColor_ = c;
  Invalidate();
}

void TRotateLabel::RotatedExtent(int& textWidth, int& textHeight, int& boxWidth, int& boxHeight) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font.Handle());
  SIZE s{0, 0};
  GetTextExtentPoint32A(dc, caption_.c_str(), static_cast<int>(caption_.size()), &s);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  textWidth = s.cx;
  // The font's height is used, so an empty caption still has a line's height.
  textHeight = tm.tmHeight;
  // The 3-D look draws copies one pixel up-left and down-right, which needs one pixel more on each
  // side.
  if (textStyle_ != tsNone) textWidth += 2, textHeight += 2;
  const double a = escapement_ * 3.14159265358979323846 / 180.0;
  // A text of 100 by 16 at 30 degrees needs 86.6 + 8, rounded to 95, across and 50 + 13.9, rounded
  // to 64, down. The absolute values keep the sums right in every quadrant.
  boxWidth = static_cast<int>(std::lround(std::fabs(textWidth * std::cos(a)) + std::fabs(textHeight * std::sin(a))));
  boxHeight = static_cast<int>(std::lround(std::fabs(textWidth * std::sin(a)) + std::fabs(textHeight * std::cos(a))));
}

void TRotateLabel::AdjustBounds() {
  if (escapement_ == 0) {
    TCustomLabel::AdjustBounds();
    if (autoSize_ && textStyle_ != tsNone) SetBounds(left_, top_, width_ + 2, height_ + 2);
    return;
  }
  if (!autoSize_) return;
  int tw, th, bw, bh;
  RotatedExtent(tw, th, bw, bh);
  SetBounds(left_, top_, bw, bh);
}

void TRotateLabel::Paint() {
  if (escapement_ == 0 && textStyle_ == tsNone) {
    TCustomLabel::Paint();
    return;
  }
  HDC dc = Canvas().Handle();
  if (!dc) return;
  PaintBackground(dc);
  // Windows takes the angle in tenths of a degree, so 45 becomes 450.
  HFONT font = AngledFont(Font, escapement_ * 10);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  int tw, th, bw, bh;
  RotatedExtent(tw, th, bw, bh);
  // The text's box is centred on the label: its origin (the unrotated
  // top-left corner) is the centre minus the rotated half-diagonal.
  const double a = escapement_ * 3.14159265358979323846 / 180.0;
  // The two pixels added for the 3-D copies are taken off again, so that the text itself is
  // centred.
  const double hw = (tw - (textStyle_ != tsNone ? 2 : 0)) / 2.0, hh = (th - (textStyle_ != tsNone ? 2 : 0)) / 2.0;
  // For a text of 100 by 16 at 90 degrees in a label of 16 by 100, hw is 50 and hh is 8, giving x
  // = 0 and y = 100: the text starts at the bottom and runs upwards. The sine of hw is negated for
  // y because screen y grows downwards.
  int x = static_cast<int>(std::lround(width_ / 2.0 - (hw * std::cos(a) + hh * std::sin(a))));
  int y = static_cast<int>(std::lround(height_ / 2.0 - (-hw * std::sin(a) + hh * std::cos(a))));
  // The added 1 leaves room for the up-left copy. With width 100 and tw 42, right-aligned text
  // starts at 59 and its 40 pixels end at 99, leaving one for the other copy.
  if (escapement_ == 0) {
    // Unrotated 3-D text keeps the alignment and layout.
    x = alignment_ == taRightJustify ? width_ - tw + 1 : alignment_ == taCenter ? (width_ - tw) / 2 + 1 : 1;
    y = layout_ == tlCenter ? (height_ - th) / 2 + 1 : layout_ == tlBottom ? height_ - th + 1 : 1;
  }
  const int n = static_cast<int>(caption_.size());
  if (textStyle_ != tsNone) {
    // Raised text has the upper colour at its up-left edge, recessed text the lower colour. The
    // plain text goes on top last, so only the edges of the copies show.
    TColor first = textStyle_ == tsRaised ? upperColor_ : lowerColor_;
    TColor second = textStyle_ == tsRaised ? lowerColor_ : upperColor_;
    SetTextColor(dc, ColorToRGB(first));
    TextOutA(dc, x - 1, y - 1, caption_.c_str(), n);
    SetTextColor(dc, ColorToRGB(second));
    TextOutA(dc, x + 1, y + 1, caption_.c_str(), n);
  }
  SetTextColor(dc, ColorToRGB(enabled_ ? Font.Color() : kGrayText));
  TextOutA(dc, x, y, caption_.c_str(), n);
  // A font must not be deleted while it is selected into a context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace tailrun
