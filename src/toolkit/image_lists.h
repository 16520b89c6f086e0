// TImageList: a row of equally sized images over a common-controls image
// list. Adding or inserting an image of another size, or inserting at an
// index outside 0..Count, fails with false and leaves the list unchanged.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "toolkit/component.h"
#include "toolkit/graphics.h"

namespace tailrun {

enum TDrawingStyle : uint8_t { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType : uint8_t { itImage, itMask };

class TImageList : public TComponent {
 public:
  TImageList();
  ~TImageList() override;
  TImageList(const TImageList&) = delete;
  TImageList& operator=(const TImageList&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new size empties the list (its images are made anew).
  void SetWidth(int w);
  void SetHeight(int h);
  TColor BkColor() const { return bkColor_; }
  void SetBkColor(TColor c);
  TColor BlendColor = static_cast<TColor>(0x1FFFFFFF);  // clNone
  TDrawingStyle DrawingStyle = dsNormal;
  TImageType ImageType = itImage;
  bool Masked() const { return masked_; }
  void SetMasked(bool on);
  bool ShareImages = false;

  int Count() const;
  // The index of the new image, or -1 when it does not fit the list.
  int AddMasked(TBitmap& bitmap, TColor mask);
  int AddIcon(TIcon& icon);
  bool InsertMasked(int index, TBitmap& bitmap, TColor mask);
  bool InsertIcon(int index, TIcon& icon);
  void Clear();
  void Delete(int index);
  // Image index into the bitmap (sized to the list) or the icon.
  bool GetBitmap(int index, TBitmap& into);
  bool GetIcon(int index, TIcon& into);
  // Draws image index with its top-left at (x, y) in the drawing style.
  void Draw(TCanvas& canvas, int x, int y, int index);

  HIMAGELIST Handle();
  // Uses an existing image list; the size follows it. A shared list's
  // handle is not destroyed with this object.
  void SetHandle(HIMAGELIST handle);

 private:
  void Remake();
  void MoveLastTo(int index);
  bool Fits(const TGraphic& g) const { return g.Width() == width_ && g.Height() == height_; }
  HIMAGELIST handle_ = nullptr;
  int width_ = 16, height_ = 16;
  TColor bkColor_ = static_cast<TColor>(0x1FFFFFFF);  // clNone
  bool masked_ = true;
};

}  // namespace tailrun
