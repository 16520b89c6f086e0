#include "toolkit/images.h"

#include "runtime/errors.h"

namespace tailrun {

TImage::TImage() { SetBounds(0, 0, 105, 105); }

TGraphic& TImage::Graphic() {
  if (holdsIcon_) return icon_;
  return bitmap_;
}

TCanvas& TImage::Canvas() {
  if (holdsIcon_) RaiseError(ErrorKind::InvalidOperation, kImageIconCanvasError);
  if (bitmap_.Empty()) bitmap_.SetSize(Width(), Height());
  return bitmap_.Canvas();
}

void TImage::PictureChanged() {
  if (autoSize_) SetBounds(Left(), Top(), Width(), Height());
  Invalidate();
}

void TImage::SetBounds(int left, int top, int width, int height) {
  TGraphic& g = Graphic();
  if (autoSize_ && !g.Empty()) {
    const TAlign a = Align();
    if (a == alNone || a == alLeft || a == alRight) width = g.Width();
    if (a == alNone || a == alTop || a == alBottom) height = g.Height();
  }
  TGraphicControl::SetBounds(left, top, width, height);
}

void TImage::Changed() { Invalidate(); }

bool TImage::LoadBitmapFromFile(const std::string& path) {
  TBitmap loaded;
  if (!loaded.LoadFromFile(path)) return false;
  AssignBitmap(loaded);
  return true;
}

bool TImage::LoadBitmapFromMemory(const std::vector<uint8_t>& bytes) {
  TBitmap loaded;
  if (!loaded.LoadFromMemory(bytes)) return false;
  AssignBitmap(loaded);
  return true;
}

void TImage::AssignBitmap(const TBitmap& from) {
  bitmap_.Assign(from);
  holdsIcon_ = false;
  icon_.SetHandle(nullptr);
  PictureChanged();
}

void TImage::TakeBitmapHandle(HBITMAP handle) {
  bitmap_.CopyFromHandle(handle);
  holdsIcon_ = false;
  icon_.SetHandle(nullptr);
  PictureChanged();
}

bool TImage::LoadIconFromFile(const std::string& path) {
  TIcon loaded;
  if (!loaded.LoadFromFile(path)) return false;
  AssignIcon(loaded);
  return true;
}

bool TImage::LoadIconFromMemory(const std::vector<uint8_t>& bytes) {
  TIcon loaded;
  if (!loaded.LoadFromMemory(bytes)) return false;
  AssignIcon(loaded);
  return true;
}

void TImage::AssignIcon(const TIcon& from) {
  // Icon() hands out icon_ itself, so the source can be the same object.
  if (&from != &icon_) icon_.Assign(from);
  holdsIcon_ = true;
  bitmap_.SetSize(0, 0);
  PictureChanged();
}

void TImage::SetAutoSize(bool on) {
  autoSize_ = on;
  if (on) PictureChanged();
}

void TImage::Paint() {
  // The qualified call gets the control's own canvas; TImage::Canvas would give the bitmap's and
  // refuse an icon.
  TCanvas& c = TGraphicControl::Canvas();
  TGraphic& g = Graphic();
  if (g.Empty()) return;
  TRect r{0, 0, g.Width(), g.Height()};
  if (stretch_) {
    r = TRect{0, 0, Width(), Height()};
  } else if (center_) {
    // A 32-pixel picture in a width of 105 starts at 36. A larger one gets a negative start and is
    // cut on both sides.
    int x = (Width() - g.Width()) / 2, y = (Height() - g.Height()) / 2;
    r = TRect{x, y, x + g.Width(), y + g.Height()};
  }
  bool kept = bitmap_.Transparent;
  // Either the control's or the bitmap's own setting makes it transparent; the bitmap's is put
  // back after drawing.
  if (!holdsIcon_) bitmap_.Transparent = transparent_ || kept;
  c.StretchDraw(r, g);
  bitmap_.Transparent = kept;
}

}  // namespace tailrun
