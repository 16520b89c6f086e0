// Drawing objects of the toolkit: colours, fonts, pens, brushes, the canvas
// over a device context, and the pictures (bitmaps, icons) a canvas draws.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/component.h"

namespace tailrun {

// 0x00BBGGRR, or a system colour: the high bit set and the colour index in
// the low byte.
using TColor = int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
inline constexpr TColor clInfoBk = static_cast<TColor>(0x80000018);
inline constexpr TColor clInfoText = static_cast<TColor>(0x80000017);
COLORREF ColorToRGB(TColor color);

// Font style elements 0 fsBold, 1 fsItalic, 2 fsUnderline, 3 fsStrikeOut;
// the set keeps bits for elements 0 to 7.
enum TFontStyle : uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };
using TFontStyles = uint8_t;
enum TFontPitch : uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

class TFont {
 public:
  TFont();
  ~TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  // Takes over every attribute of the other font.
  void Assign(const TFont& other);

  TColor Color() const { return color_; }
  void SetColor(TColor c);
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int Size() const { return size_; }
  void SetSize(int points);
  // Height in pixels of the character cell (negative: of the characters).
  int Height() const;
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  uint8_t Charset() const { return charset_; }
  void SetCharset(uint8_t charset);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);

  // The GDI font that realises the attributes (made on demand).
  HFONT Handle();
  // Takes all attributes from an existing GDI font and uses that font.
  void SetHandle(HFONT font);

  // Called after every change.
  std::function<void()> OnChange;

 private:
  void Changed();
  void FreeHandle();
  TColor color_;
  std::string name_;
  int size_;
  TFontStyles style_ = 0;
  uint8_t charset_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = fpDefault;
  HFONT handle_ = nullptr;
  bool ownsHandle_ = false;
};

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// Pen modes in the toolkit's order; pmCopy is 4.
enum TPenMode : uint8_t {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen, pmMaskNotPen,
  pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                             bsDiagCross };
enum TFillStyle : uint8_t { fsSurface, fsBorder };

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  int Width = 1;
};
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

class TGraphic;

// Drawing on a device context. The pen, brush and font are realised into
// GDI objects and selected before each drawing call.
class TCanvas {
 public:
  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  // The raster operation of the copy operations.
  DWORD CopyMode = SRCCOPY;

  // The device context (acquired on demand); SetHandle hands the canvas an
  // existing one, which it does not release.
  HDC Handle();
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void FloodFill(int x, int y, TColor color, TFillStyle style);
  void TextOut(int x, int y, const std::string& text);
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);
  void Draw(int x, int y, TGraphic& graphic);
  void StretchDraw(const TRect& r, TGraphic& graphic);
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

 protected:
  // Acquires the device context into dc_ (a canvas without a way to get
  // one leaves it null). ReleaseHandle gives it back.
  virtual void CreateHandle() {}
  virtual void ReleaseDC() {}
  void DeselectHandles();
  HDC dc_ = nullptr;
  bool ownsDC_ = false;

 private:
  enum Need : uint8_t { kPen = 1, kBrush = 2, kFont = 4 };
  HDC Ready(uint8_t need);
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
  HGDIOBJ oldPen_ = nullptr, oldBrush_ = nullptr, oldFont_ = nullptr;
  TPen penMade_;
  TBrush brushMade_;
  HFONT fontSelected_ = nullptr;
  bool penSelected_ = false, brushSelected_ = false;

 public:
  // Gives the device context back (control canvases between messages).
  void ReleaseHandle();
};

// A picture a canvas can draw.
class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  virtual void Draw(TCanvas& canvas, const TRect& r) = 0;
};

// A 32-bit device-independent bitmap with a canvas on a memory DC.
class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool Empty() const override { return bitmap_ == nullptr; }
  void Draw(TCanvas& canvas, const TRect& r) override;
  // Resizes, keeping the pixels that still fit (new ones white).
  void SetSize(int width, int height);
  void SetWidth(int w) { SetSize(w, height_); }
  void SetHeight(int h) { SetSize(width_, h); }
  void Assign(const TBitmap& other);
  // Loads a .bmp file; false when it cannot be read.
  bool LoadFromFile(const std::string& path);
  bool LoadFromMemory(const std::vector<uint8_t>& bytes);
  bool SaveToFile(const std::string& path);
  HBITMAP Handle() const { return bitmap_; }
  // The pixels, top row first, one 0x00RRGGBB word each (null when empty).
  // Call Canvas().Handle() drawing calls are finished before reading them.
  uint32_t* Bits() { GdiFlush(); return bits_; }
  // Takes a copy of an existing bitmap handle's picture.
  void CopyFromHandle(HBITMAP source);
  TCanvas& Canvas();

  // The bitmap file image (24 bits per pixel) that SaveToFile writes.
  std::vector<uint8_t> SaveToMemory();
  // Transparent drawing leaves out one colour: in mode 0 (automatic) the
  // colour of the bottom-left pixel, in mode 1 (fixed) TransparentColor.
  bool Transparent = false;
  uint8_t TransparentMode = 0;
  TColor TransparentColor();
  void SetTransparentColor(TColor c) { transparentColor_ = c, TransparentMode = 1; }
  // Pixel formats 0 device, 1 one bit, 2 four, 3 eight, 4 fifteen, 5
  // sixteen, 6 24, 7 32 bits, 8 custom. The pixels are kept in 32 bits;
  // a smaller format reduces their colours to what it can hold.
  uint8_t PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(uint8_t format);
  bool Monochrome() const { return pixelFormat_ == 1; }
  void SetMonochrome(bool on);

 private:
  TColor transparentColor_ = 0;
  uint8_t pixelFormat_ = 0;
  class BitmapCanvas;
  void Make(int width, int height);
  int width_ = 0, height_ = 0;
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  HDC memDC_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  BitmapCanvas* canvas_ = nullptr;
  friend class BitmapCanvas;
};

class TIcon : public TGraphic {
 public:
  TIcon() = default;
  ~TIcon() override;
  int Width() const override;
  int Height() const override;
  bool Empty() const override { return icon_ == nullptr; }
  void Draw(TCanvas& canvas, const TRect& r) override;
  // A copy of the other icon.
  void Assign(const TIcon& other);
  bool LoadFromFile(const std::string& path);
  // An icon file's bytes (the entry nearest 32 x 32 is used).
  bool LoadFromMemory(const std::vector<uint8_t>& bytes);
  HICON Handle() const { return icon_; }
  void SetHandle(HICON icon);
  std::function<void()> OnChange;

 private:
  HICON icon_ = nullptr;
};

}  // namespace tailrun
