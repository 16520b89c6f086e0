// TImage: a windowless control that shows a picture, a bitmap or an icon.
// Its canvas is the canvas of the bitmap; the picture repaints by itself.
#pragma once
#include "toolkit/controls.h"
#include "toolkit/graphics.h"

namespace tailrun {

class TImage : public TGraphicControl {
 public:
  TImage();

  // What the picture holds now.
  bool HoldsIcon() const { return holdsIcon_; }
  // The bitmap of the picture (empty while the picture is an icon).
  TBitmap& Bitmap() { return bitmap_; }
  TIcon& Icon() { return icon_; }
  // The graphic shown: the icon or the bitmap.
  TGraphic& Graphic();

  // The picture becomes a bitmap (made of the control's size when it has
  // none) and gives its canvas; an icon picture refuses with an error.
  TCanvas& Canvas();
  // The canvas of the bitmap, whatever the picture holds (its font).
  TCanvas& BitmapCanvas() { return bitmap_.Canvas(); }

  // Loading and assigning replace the picture.
  bool LoadBitmapFromFile(const std::string& path);
  bool LoadBitmapFromMemory(const std::vector<uint8_t>& bytes);
  void AssignBitmap(const TBitmap& from);
  bool LoadIconFromFile(const std::string& path);
  bool LoadIconFromMemory(const std::vector<uint8_t>& bytes);
  void AssignIcon(const TIcon& from);
  // The bitmap copies the picture of that bitmap handle.
  void TakeBitmapHandle(HBITMAP handle);
  // A change of the picture's pixels: repaint.
  void Changed();

  // With AutoSize the control keeps the picture's size (in the directions
  // its alignment leaves free): a size written then gives way to it.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  void SetBounds(int left, int top, int width, int height) override;
  bool Center() const { return center_; }
  void SetCenter(bool on) { center_ = on, Invalidate(); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on) { stretch_ = on, Invalidate(); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on, Invalidate(); }
  bool IncrementalDisplay = false;

 protected:
  void Paint() override;

 private:
  void PictureChanged();
  TBitmap bitmap_;
  TIcon icon_;
  bool holdsIcon_ = false;
  bool autoSize_ = false, center_ = false, stretch_ = false, transparent_ = false;
};

// The text of the error a canvas request on an icon picture raises.
inline constexpr const char* kImageIconCanvasError = "Can only modify an image if it contains a bitmap";

}  // namespace tailrun
