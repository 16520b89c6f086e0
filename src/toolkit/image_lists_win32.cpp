/*
 * Holds equally sized images in a common-controls image list and adds, inserts, removes, reads
 * back and draws them. The methods share handle_, and the size, mask and background fields
 * describe how to build it. Changing the size or the mask flag goes through Remake, which starts
 * again with an empty list. An insertion is an append followed by MoveLastTo, which shifts the
 * images between.
 */
#include "toolkit/image_lists.h"

namespace tailrun {

namespace {
constexpr TColor kNone = 0x1FFFFFFF;
// kNone is a marker and no real colour, so it is turned into CLR_NONE before ColorToRGB can see
// it.
COLORREF ListColour(TColor c) { return c == kNone ? CLR_NONE : ColorToRGB(c); }

// A device-dependent copy of the bitmap with the image's size, the form the
// common controls take; the caller deletes it.
HBITMAP Compatible(TBitmap& bitmap, int w, int h) {
  HDC screen = GetDC(nullptr);
  // The bitmap is made for the screen context, because one made for a fresh memory context would
  // be monochrome.
  HBITMAP made = CreateCompatibleBitmap(screen, w, h);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, made);
  BitBlt(dc, 0, 0, w, h, bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return made;
}
}  // namespace

TImageList::TImageList() { Remake(); }

TImageList::~TImageList() {
  if (handle_ && !ShareImages) ImageList_Destroy(handle_);
}

// The images are not carried over. The background colour is set again because a new list starts
// without one.
void TImageList::Remake() {
  if (handle_ && !ShareImages) ImageList_Destroy(handle_);
  handle_ = ImageList_Create(width_, height_, ILC_COLOR24 | (masked_ ? ILC_MASK : 0), 4, 4);
  ImageList_SetBkColor(handle_, ListColour(bkColor_));
}

void TImageList::SetWidth(int w) {
  if (w == width_ || w <= 0) return;
  width_ = w;
  Remake();
}
void TImageList::SetHeight(int h) {
  if (h == height_ || h <= 0) return;
  height_ = h;
  Remake();
}
void TImageList::SetBkColor(TColor c) {
  bkColor_ = c;
  ImageList_SetBkColor(handle_, ListColour(c));
}
void TImageList::SetMasked(bool on) {
  if (on == masked_) return;
  masked_ = on;
  Remake();
}

int TImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

int TImageList::AddMasked(TBitmap& bitmap, TColor mask) {
  // The common controls cut a wider bitmap into several images without
  // complaint: only a bitmap of exactly the image size is one image.
  if (!handle_ || !Fits(bitmap) || bitmap.Empty()) return -1;
  HBITMAP copy = Compatible(bitmap, width_, height_);
  // ImageList_AddMasked may change the pixels of the bitmap it is given, so it works on the copy
  // and the caller's bitmap stays intact.
  int index = masked_ ? ImageList_AddMasked(handle_, copy, ColorToRGB(mask)) : ImageList_Add(handle_, copy, nullptr);
  DeleteObject(copy);
  return index;
}

int TImageList::AddIcon(TIcon& icon) {
  if (!handle_ || icon.Empty() || !Fits(icon)) return -1;
  return ImageList_AddIcon(handle_, icon.Handle());
}

void TImageList::MoveLastTo(int index) {
  // The images after index move up by one, the last one comes to index; each
  // image travels as an icon (its colours and its mask).
  const int last = Count() - 1;
  // With A B C D, D just added and index 1, D is held, slot 3 gets C, slot 2 gets B and slot 1
  // gets D. Going down from the end reads each image before its slot is overwritten.
  // ImageList_GetIcon makes a new icon each time, hence the DestroyIcon calls.
  HICON moved = ImageList_GetIcon(handle_, last, ILD_NORMAL);
  for (int i = last; i > index; --i) {
    HICON icon = ImageList_GetIcon(handle_, i - 1, ILD_NORMAL);
    ImageList_ReplaceIcon(handle_, i, icon);
    DestroyIcon(icon);
  }
  if (moved) {
    ImageList_ReplaceIcon(handle_, index, moved);
    DestroyIcon(moved);
  }
}

bool TImageList::InsertMasked(int index, TBitmap& bitmap, TColor mask) {
  if (index < 0 || index > Count()) return false;
  int added = AddMasked(bitmap, mask);
  if (added < 0) return false;
  MoveLastTo(index);
  return true;
}

bool TImageList::InsertIcon(int index, TIcon& icon) {
  if (index < 0 || index > Count()) return false;
  int added = AddIcon(icon);
  if (added < 0) return false;
  MoveLastTo(index);
  return true;
}

void TImageList::Clear() {
  if (handle_) ImageList_RemoveAll(handle_);
}

void TImageList::Delete(int index) {
  // The range check matters for -1, which ImageList_Remove takes as a request to remove all
  // images.
  if (handle_ && index >= 0 && index < Count()) ImageList_Remove(handle_, index);
}

bool TImageList::GetBitmap(int index, TBitmap& into) {
  if (!handle_ || index < 0 || index >= Count()) return false;
  into.SetSize(width_, height_);
  TCanvas& c = into.Canvas();
  // The background is filled first because drawing a masked image leaves its transparent pixels
  // untouched.
  c.Brush.Style = bsSolid;
  c.Brush.Color = bkColor_ == kNone ? clWhite : bkColor_;
  c.FillRect(TRect{0, 0, width_, height_});
  ImageList_Draw(handle_, index, c.Handle(), 0, 0, ILD_NORMAL);
  return true;
}

bool TImageList::GetIcon(int index, TIcon& into) {
  if (!handle_ || index < 0 || index >= Count()) return false;
  HICON icon = ImageList_GetIcon(handle_, index, ILD_NORMAL);
  if (!icon) return false;
  into.SetHandle(icon);
  return true;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index) {
  // The order follows TDrawingStyle, whose value is the index.
  static const UINT kStyles[4] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  if (!handle_ || index < 0 || index >= Count()) return;
  UINT style = kStyles[DrawingStyle & 3] | (ImageType == itMask ? ILD_MASK : 0);
  ImageList_DrawEx(handle_, index, canvas.Handle(), x, y, 0, 0, ListColour(bkColor_), ListColour(BlendColor), style);
}

HIMAGELIST TImageList::Handle() { return handle_; }

void TImageList::SetHandle(HIMAGELIST handle) {
  // Passing the current handle again must not destroy the list in use.
  if (handle == handle_ || !handle) return;
  if (handle_ && !ShareImages) ImageList_Destroy(handle_);
  handle_ = handle;
  int w = 0, h = 0;
  if (ImageList_GetIconSize(handle_, &w, &h)) width_ = w, height_ = h;
}

}  // namespace tailrun
