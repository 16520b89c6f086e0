/*
 * Paints the etched frame and caption straight onto the given context, and repaints whenever the
 * caption is set.
 */
#include "toolkit/group_box.h"

namespace tailrun {

TGroupBox::TGroupBox() { width_ = 185, height_ = 105; }

void TGroupBox::SetCaption(const std::string& text) {
  TWinControl::SetCaption(text);
  Invalidate();
}

void TGroupBox::PaintWindow(HDC dc) {
  RECT r;
  GetClientRect(handle_, &r);
  std::string text = Caption();
  HGDIOBJ oldFont = SelectObject(dc, Font.Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  RECT frame = r;
  // The frame starts at half the text height, so its top line meets the middle of the caption.
  frame.top += tm.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (!text.empty()) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // Clears the frame line behind the caption with two pixels to spare on each side: text 40 wide
    // covers 10 to 50, the cleared part 8 to 52.
    RECT t{8, 0, 8 + size.cx + 4, tm.tmHeight};
    HBRUSH brush = CreateSolidBrush(ColorToRGB(color_));
    ::FillRect(dc, &t, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(enabled_ ? Font.Color() : static_cast<TColor>(0x80000011)));
    TextOutA(dc, 10, 0, text.c_str(), static_cast<int>(text.size()));
  }
  SelectObject(dc, oldFont);
}

}  // namespace tailrun
