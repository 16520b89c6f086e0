/*
 * Tints an area by reading back the pixels already in the device context, mixing them in memory
 * and writing them over the same place. Dragging spans the three mouse handlers, which share the
 * grab point and two flags and then pass the event to the base class.
 */
#include "toolkit/glass_frame.h"

#include <algorithm>
#include <cstring>

namespace tailrun {

TGlassFrame::TGlassFrame() {
  width_ = 100, height_ = 100;
  color_ = clBtnFace;
}

void TGlassFrame::SetTransparency(int v) {
  transparency_ = static_cast<uint8_t>(v);
  Invalidate();
}

void TGlassFrame::Paint() {
  HDC dc = Canvas().Handle();
  const int w = width_, h = height_;
  if (w <= 0 || h <= 0 || !dc) return;
  // The background already painted beneath is copied out, blended with the
  // tint and copied back.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height puts the top row first. Rows of 32-bit pixels have no padding, so one index
  // can run through the whole picture.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!mem || !bmp || !bits) {
    if (bmp) DeleteObject(bmp);
    if (mem) DeleteDC(mem);
    return;
  }
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  // GDI may batch its calls, so the copy must be finished before the pixels are read directly.
  GdiFlush();
  const unsigned t = std::min<unsigned>(transparency_, 100);
  const COLORREF tint = ColorToRGB(tint_);
  const unsigned tr = GetRValue(tint), tg = GetGValue(tint), tb = GetBValue(tint);
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < w * h; ++i) {
    const uint32_t p = px[i];
    const unsigned b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
    // Adding 50 rounds to nearest: black under a white tint at 50 percent gives (0 + 12750 + 50) /
    // 100 = 128.
    const unsigned nr = (r * t + tr * (100 - t) + 50) / 100, ng = (g * t + tg * (100 - t) + 50) / 100,
                   nb = (b * t + tb * (100 - t) + 50) / 100;
    px[i] = (nr << 16) | (ng << 8) | nb;
  }
  BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  HBRUSH frame = CreateSolidBrush(ColorToRGB(color_));
  RECT r{0, 0, w, h};
  ::FrameRect(dc, &r, frame);
  DeleteObject(frame);
}

void TGlassFrame::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (Moveable && button == mbLeft) {
    dragging_ = true;
    moved_ = false;
    grabX_ = x, grabY_ = y;
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TGlassFrame::MouseMove(TShiftState shift, int x, int y) {
  if (dragging_ && (shift & ssLeft) && (x != grabX_ || y != grabY_)) {
    // Mouse coordinates are relative to the frame, which moves along. Grabbed at 10 and now at 15,
    // it shifts by 5, and the pointer is over 10 again, so the grab point is what gets passed on.
    SetBounds(left_ + x - grabX_, top_ + y - grabY_, width_, height_);
    moved_ = true;
    x = grabX_, y = grabY_;
  }
  TGraphicControl::MouseMove(shift, x, y);
}

void TGlassFrame::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    dragging_ = false;
    if (moved_) clicked_ = false;  // a drag is not a click
  }
  TGraphicControl::MouseUp(button, shift, x, y);
}

}  // namespace tailrun
