/*
 * Wraps GDI for the toolkit. TFont, TCanvas, TBitmap and TIcon hold plain attributes or handles
 * and turn them into GDI objects when they are needed. Most canvas calls go through
 * TCanvas::Ready, which gets the device context, rebuilds a pen or brush whose attributes changed
 * and selects what the call asks for. GDI does not delete an object while it is selected, so the
 * code selects the old object back, or a new one in, before it deletes anything. A bitmap's pixels
 * stay selected in its own memory DC, which its canvas shares. Failures to create fonts, pens,
 * brushes, bitmaps and memory DCs are raised as out-of-resources errors, while picture loaders
 * return false for input they reject.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "runtime/errors.h"
#include "toolkit/font_metrics.h"
#include "toolkit/graphics.h"

namespace tailrun {

// System colours have the high bit set, so they are negative as int32_t: clBtnFace (0x8000000F)
// looks up index 15. Other values lose their top byte and are used as 0x00BBGGRR.
COLORREF ColorToRGB(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}


// ---- TFont ---------------------------------------------------------------

TFont::TFont() : color_(clWindowText), name_("MS Sans Serif"), size_(8) {}
TFont::~TFont() { FreeHandle(); }

// Only a font made by Handle() is deleted; one passed to SetHandle belongs to the caller.
void TFont::FreeHandle() {
  if (handle_ && ownsHandle_) DeleteObject(handle_);
  handle_ = nullptr;
  ownsHandle_ = false;
}

// The old GDI font stays alive until the owner has switched to the new one.
void TFont::Changed() {
  // handle_ is cleared before OnChange runs, so a handler that asks for Handle() gets a font with
  // the new attributes. The old font is deleted last, because until the handler has run it may
  // still be selected in a device context.
  HFONT old = handle_;
  bool owned = ownsHandle_;
  handle_ = nullptr;
  ownsHandle_ = false;
  if (OnChange) OnChange();
  if (old && owned) DeleteObject(old);
}

// Copies the fields directly and calls Changed() once, so the owner gets a single notification
// instead of one per attribute. The resolution in pixelsPerInch_ is not copied.
void TFont::Assign(const TFont& other) {
  color_ = other.color_;
  name_ = other.name_;
  size_ = other.size_;
  style_ = other.style_;
  charset_ = other.charset_;
  pitch_ = other.pitch_;
  Changed();
}

void TFont::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  // The colour is not part of the GDI font: only the owners need to know.
  if (OnChange) OnChange();
}
void TFont::SetName(const std::string& name) {
  name_ = name;
  Changed();
}
void TFont::SetSize(int points) {
  size_ = points;
  Changed();
}
// A pixelsPerInch_ above 0 sets the resolution for the conversion from points; otherwise the
// one-argument conversion is used.
int TFont::Height() const {
  return pixelsPerInch_ > 0 ? toolkit::FontHeightFromPoints(size_, pixelsPerInch_) : toolkit::FontHeightFromPoints(size_);
}
void TFont::SetPixelsPerInch(int ppi) {
  if (ppi == pixelsPerInch_) return;
  pixelsPerInch_ = ppi;
  Changed();
}
void TFont::SetStyle(TFontStyles style) {
  style_ = style;
  Changed();
}
void TFont::SetCharset(uint8_t charset) {
  charset_ = charset;
  Changed();
}
void TFont::SetPitch(TFontPitch pitch) {
  pitch_ = pitch;
  Changed();
}

// The font is cached until Changed() drops it, so repeated calls return the same handle. Callers
// must not keep it across an attribute change, which deletes an owned font.
HFONT TFont::Handle() {
  if (handle_) return handle_;
  LOGFONTA lf{};
  lf.lfHeight = Height();
  lf.lfWeight = (style_ & (1u << fsBold)) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style_ & (1u << fsItalic)) ? 1 : 0;
  lf.lfUnderline = (style_ & (1u << fsUnderline)) ? 1 : 0;
  lf.lfStrikeOut = (style_ & (1u << fsStrikeOut)) ? 1 : 0;
  lf.lfCharSet = charset_;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = pitch_ == fpFixed ? FIXED_PITCH : pitch_ == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  // Copies at most LF_FACESIZE - 1 characters. The zeroed structure supplies the terminator, so a
  // longer name is cut off.
  std::strncpy(lf.lfFaceName, name_.c_str(), LF_FACESIZE - 1);
  handle_ = CreateFontIndirectA(&lf);
  if (!handle_) RaiseOutOfResources("a font");
  ownsHandle_ = true;
  return handle_;
}

// A null handle or one GDI cannot describe leaves the font as it was.
void TFont::SetHandle(HFONT font) {
  LOGFONTA lf{};
  if (!font || GetObjectA(font, sizeof lf, &lf) == 0) return;
  name_ = lf.lfFaceName;
  size_ = toolkit::PointsFromFontHeight(lf.lfHeight, toolkit::ScreenPixelsPerInch());
  // The upper four bits of the set have no GDI counterpart and are kept; the lower four are
  // rebuilt from the LOGFONT.
  style_ = static_cast<TFontStyles>((style_ & 0xF0) | (lf.lfWeight >= FW_BOLD ? 1u << fsBold : 0) |
                                    (lf.lfItalic ? 1u << fsItalic : 0) | (lf.lfUnderline ? 1u << fsUnderline : 0) |
                                    (lf.lfStrikeOut ? 1u << fsStrikeOut : 0));
  charset_ = lf.lfCharSet;
  // The low two bits of lfPitchAndFamily hold the pitch; the rest describe the font family.
  int pitch = lf.lfPitchAndFamily & 3;
  pitch_ = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  Changed();
  // Must come after Changed(), which clears handle_ and ownsHandle_.
  handle_ = font;  // the given font is used as it is and stays its owner's
  ownsHandle_ = false;
}

// ---- TCanvas -------------------------------------------------------------

namespace {
// Indexed by TPenMode, so the order must match that enum: pmCopy is 4 and entry 4 is R2_COPYPEN.
const int kRop2[16] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,       R2_COPYPEN,    R2_NOTCOPYPEN,
                       R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,   R2_NOTMERGEPEN,
                       R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
// Indexed by TPenStyle, in the order of that enum.
const int kPenStyle[7] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};

// A GDI object just made; null (the system has no handles left) raises the
// out-of-resources error.
template <typename Handle>
Handle Made(Handle h, const char* what) {
  if (!h) RaiseOutOfResources(what);
  return h;
}

HDC NewMemoryDC() { return Made(CreateCompatibleDC(nullptr), "a memory device context"); }

// Mode is left out because it is not part of the GDI pen: Ready sets it on the device context each
// time, so a change of mode does not rebuild the pen.
bool SamePen(const TPen& a, const TPen& b) { return a.Color == b.Color && a.Style == b.Style && a.Width == b.Width; }
bool SameBrush(const TBrush& a, const TBrush& b) { return a.Color == b.Color && a.Style == b.Style; }
}  // namespace

TCanvas::TCanvas() {
  // TFont::Changed() calls this before it deletes the old font, so the font is out of the device
  // context by then. A colour change also lands here; the next Ready(kFont) simply selects the
  // same font again.
  Font.OnChange = [this] {
    // Deselect a GDI font that is about to be replaced.
    if (dc_ && fontSelected_) {
      SelectObject(dc_, oldFont_);
      fontSelected_ = nullptr;
    }
  };
}

// The pen and brush have to be deselected before they can be deleted. A derived canvas that has
// already set dc_ to null makes the deselection here do nothing.
TCanvas::~TCanvas() {
  // Derived canvases release their context in their own destructors.
  DeselectHandles();
  if (pen_) DeleteObject(pen_);
  if (brush_) DeleteObject(brush_);
}

HDC TCanvas::Handle() {
  if (!dc_) CreateHandle();
  return dc_;
}

// The cached pen and brush survive the switch and are selected into the new context on the next
// drawing call. A context this canvas acquired itself is released first; the one handed in is
// marked as not owned.
void TCanvas::SetHandle(HDC dc) {
  if (dc == dc_) return;
  DeselectHandles();
  if (ownsDC_) ReleaseDC();
  dc_ = dc;
  ownsDC_ = false;
}

void TCanvas::ReleaseHandle() {
  if (!dc_) return;
  DeselectHandles();
  if (ownsDC_) ReleaseDC();
  dc_ = nullptr;
  ownsDC_ = false;
}

// Puts back the objects the context held before the canvas used it. pen_ and brush_ are not
// deleted, only marked as unselected, so Ready can select them again without making new ones.
void TCanvas::DeselectHandles() {
  if (!dc_) return;
  if (penSelected_) SelectObject(dc_, oldPen_);
  if (brushSelected_) SelectObject(dc_, oldBrush_);
  if (fontSelected_) SelectObject(dc_, oldFont_);
  penSelected_ = brushSelected_ = false;
  fontSelected_ = nullptr;
}

// Prepares the context for one drawing call; need combines kPen, kBrush and kFont. Returns null
// when no context can be had, and callers then draw nothing. Pen and Brush are public fields
// without change notices, so they are compared here with the values last realised.
HDC TCanvas::Ready(uint8_t need) {
  HDC dc = Handle();
  if (!dc) return nullptr;
  if (need & kPen) {
    if (!pen_ || !SamePen(penMade_, Pen)) {
      HPEN made = Made(CreatePen(kPenStyle[Pen.Style % 7], Pen.Width, ColorToRGB(Pen.Color)), "a pen");
      // The new pen is selected before the old one is deleted. Only the first selection stores
      // prev in oldPen_; later ones would get the canvas's own previous pen, which is deleted two
      // lines on. The brush and font follow the same pattern.
      HGDIOBJ prev = SelectObject(dc, made);
      if (!penSelected_) oldPen_ = prev;
      if (pen_) DeleteObject(pen_);
      pen_ = made;
      penMade_ = Pen;
      penSelected_ = true;
    } else if (!penSelected_) {
      oldPen_ = SelectObject(dc, pen_);
      penSelected_ = true;
    }
    SetROP2(dc, kRop2[Pen.Mode & 15]);
  }
  if (need & kBrush) {
    if (!brush_ || !SameBrush(brushMade_, Brush)) {
      HBRUSH made = Made(Brush.Style == bsClear  ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                         : Brush.Style == bsSolid ? CreateSolidBrush(ColorToRGB(Brush.Color))
                                                  : CreateHatchBrush(Brush.Style - bsHorizontal, ColorToRGB(Brush.Color)),
                         "a brush");
      HGDIOBJ prev = SelectObject(dc, made);
      if (!brushSelected_) oldBrush_ = prev;
      if (brush_) DeleteObject(brush_);  // stock objects ignore this
      brush_ = made;
      brushMade_ = Brush;
      brushSelected_ = true;
    } else if (!brushSelected_) {
      oldBrush_ = SelectObject(dc, brush_);
      brushSelected_ = true;
    }
    // GDI uses the background colour and mode for text cells and for the gaps in hatches and
    // styled lines. A solid brush fills them with its colour; other styles leave them transparent
    // and set the inverted colour, such as 0xFFFF00 for 0x0000FF.
    if (Brush.Style == bsSolid) {
      SetBkColor(dc, ColorToRGB(Brush.Color));
      SetBkMode(dc, OPAQUE);
    } else {
      SetBkColor(dc, ~ColorToRGB(Brush.Color) & 0xFFFFFF);
      SetBkMode(dc, TRANSPARENT);
    }
  }
  if (need & kFont) {
    HFONT f = Font.Handle();
    if (fontSelected_ != f) {
      HGDIOBJ prev = SelectObject(dc, f);
      if (!fontSelected_) oldFont_ = prev;
      fontSelected_ = f;
    }
    SetTextColor(dc, ColorToRGB(Font.Color()));
  }
  return dc;
}

void TCanvas::MoveTo(int x, int y) {
  if (HDC dc = Ready(0)) MoveToEx(dc, x, y, nullptr);
}
void TCanvas::LineTo(int x, int y) {
  // The brush is requested as well because the gaps of dashed and dotted pens follow the
  // background mode that Ready sets with it.
  if (HDC dc = Ready(kPen | kBrush)) ::LineTo(dc, x, y);
}
void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (HDC dc = Ready(kPen | kBrush)) ::Ellipse(dc, x1, y1, x2, y2);
}
void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (HDC dc = Ready(kPen | kBrush)) ::Rectangle(dc, x1, y1, x2, y2);
}
void TCanvas::FillRect(const TRect& r) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  if (HDC dc = Ready(kBrush)) ::FillRect(dc, &rc, brush_);
}
void TCanvas::FrameRect(const TRect& r) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  if (HDC dc = Ready(kBrush)) ::FrameRect(dc, &rc, brush_);
}
void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  if (HDC dc = Ready(kBrush))
    ExtFloodFill(dc, x, y, ColorToRGB(color), style == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
}
void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (HDC dc = Ready(kFont | kBrush)) {
    ExtTextOutA(dc, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
    // Moves the current position to the end of the text, so a following LineTo starts there.
    MoveToEx(dc, x + TextWidth(text), y, nullptr);
  }
}
void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  if (HDC dc = Ready(kFont | kBrush)) {
    // With a solid brush the whole rectangle is filled with the background colour, not just the
    // cells behind the characters. The text is clipped to the rectangle in either case.
    UINT options = ETO_CLIPPED | (Brush.Style == bsSolid ? ETO_OPAQUE : 0);
    ExtTextOutA(dc, x, y, options, &rc, text.data(), static_cast<UINT>(text.size()), nullptr);
  }
}
int TCanvas::TextWidth(const std::string& text) {
  SIZE s{0, 0};
  if (HDC dc = Ready(kFont)) GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &s);
  return s.cx;
}
int TCanvas::TextHeight(const std::string& text) {
  SIZE s{0, 0};
  if (HDC dc = Ready(kFont)) GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &s);
  return s.cy;
}
// Returns -1 without a context or for a point GDI cannot read, such as one outside the clipping
// region. Check for it before using the result as a colour, since ColorToRGB would take it for a
// system colour.
TColor TCanvas::Pixel(int x, int y) {
  HDC dc = Ready(0);
  if (!dc) return -1;
  COLORREF c = GetPixel(dc, x, y);
  return c == CLR_INVALID ? -1 : static_cast<TColor>(c);
}
void TCanvas::SetPixel(int x, int y, TColor color) {
  if (HDC dc = Ready(0)) ::SetPixel(dc, x, y, ColorToRGB(color));
}
void TCanvas::Draw(int x, int y, TGraphic& graphic) {
  if (graphic.Empty()) return;
  graphic.Draw(*this, TRect{x, y, x + graphic.Width(), y + graphic.Height()});
}
void TCanvas::StretchDraw(const TRect& r, TGraphic& graphic) {
  if (!graphic.Empty()) graphic.Draw(*this, r);
}
void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sr) {
  // The brush is selected because CopyMode may be a raster operation that combines the pattern
  // with the source. The CopyMode of the destination canvas applies, not that of the source.
  HDC dc = Ready(kBrush);
  HDC from = source.Handle();
  if (!dc || !from) return;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top, from, sr.Left, sr.Top,
             sr.Right - sr.Left, sr.Bottom - sr.Top, CopyMode);
}

// ---- TBitmap -------------------------------------------------------------

class TBitmap::BitmapCanvas : public TCanvas {
 public:
  explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}
  // Clearing dc_ keeps the base destructor away from the memory DC, which belongs to the bitmap.
  ~BitmapCanvas() override { DeselectHandles(); dc_ = nullptr; }
  // The bitmap was replaced: the memory DC stays, its selection was reset.
  void Reattach() {
    DeselectHandles();
    dc_ = owner_.memDC_;
  }

 protected:
  void CreateHandle() override { dc_ = owner_.memDC_; }

 private:
  TBitmap& owner_;
};

TBitmap::TBitmap() {
  memDC_ = NewMemoryDC();
}

// The canvas goes first, since it deselects its objects from memDC_. The bitmap is then swapped
// out of the DC so that it can be deleted, and the DC goes last.
TBitmap::~TBitmap() {
  delete canvas_;
  if (memDC_ && oldBitmap_) SelectObject(memDC_, oldBitmap_);
  if (bitmap_) DeleteObject(bitmap_);
  if (memDC_) DeleteDC(memDC_);
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = new BitmapCanvas(*this);
  return *canvas_;
}

// Replaces the pixels with a new white bitmap, or with none when either side is not positive. The
// old content is lost, so callers that need it must detach it first, as SetSize does.
void TBitmap::Make(int width, int height) {
  HBITMAP made = nullptr;
  void* madeBits = nullptr;
  if (width > 0 && height > 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows run from top to bottom, so bits_ points at the top-left
    // pixel.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // Pixels that cannot be made raise the error before the bitmap changes.
    made = Made(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), "a bitmap");
    // At 32 bits per pixel the rows need no padding, so the size is exact: 10 x 5 pixels take 200
    // bytes.
    if (bits) std::memset(bits, 0xFF, static_cast<size_t>(width) * height * 4);
    madeBits = bits;
  }
  if (canvas_) canvas_->Reattach();
  if (oldBitmap_) SelectObject(memDC_, oldBitmap_);
  oldBitmap_ = nullptr;
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = made;
  bits_ = made ? static_cast<uint32_t*>(madeBits) : nullptr;
  if (made) oldBitmap_ = SelectObject(memDC_, made);
  // A size with one side 0 has no pixels but keeps the other side.
  width_ = made ? width : std::max(width, 0);
  height_ = made ? height : std::max(height, 0);
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  // Keep the old pixels: copy them through a second memory DC.
  HDC keep = NewMemoryDC();
  HBITMAP old = nullptr;
  int ow = width_, oh = height_;
  if (bitmap_) {
    // Detach the old bitmap from memDC_ so that Make does not delete it.
    if (canvas_) canvas_->Reattach();
    // GDI allows a bitmap in only one DC at a time, so it has to leave memDC_ before it can be
    // selected into keep.
    SelectObject(memDC_, oldBitmap_);
    oldBitmap_ = nullptr;
    old = bitmap_;
    bitmap_ = nullptr;
  }
  try {
    Make(width, height);
  } catch (const RuntimeError&) {
    // The new pixels could not be made: the old ones stay.
    if (old) {
      // Make sets width_, height_ and bits_ only after the creation has succeeded, so they still
      // describe the old bitmap and only the handle and its selection need restoring.
      bitmap_ = old;
      oldBitmap_ = SelectObject(memDC_, old);
    }
    DeleteDC(keep);
    throw;
  }
  if (old) {
    HGDIOBJ prev = SelectObject(keep, old);
    // Copies the area both sizes share: going from 10 x 10 to 20 x 5 copies 10 x 5, and the rest
    // stays white from Make.
    if (bitmap_) BitBlt(memDC_, 0, 0, std::min(ow, width_), std::min(oh, height_), keep, 0, 0, SRCCOPY);
    SelectObject(keep, prev);
    DeleteObject(old);
  }
  DeleteDC(keep);
}

// Takes over size and pixels only; the transparency settings and the pixel format of this bitmap
// stay. Assigning a bitmap to itself must return early, because Make would erase the source.
void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  Make(other.width_, other.height_);
  if (bitmap_ && other.bitmap_) BitBlt(memDC_, 0, 0, width_, height_, other.memDC_, 0, 0, SRCCOPY);
}

// The source stays the caller's. It must not be selected in another DC during the call, or it
// cannot be selected here for copying.
void TBitmap::CopyFromHandle(HBITMAP source) {
  BITMAP info{};
  if (!source || !GetObjectA(source, sizeof info, &info)) return;
  Make(info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
  HDC from = NewMemoryDC();
  HGDIOBJ prev = SelectObject(from, source);
  if (bitmap_) BitBlt(memDC_, 0, 0, width_, height_, from, 0, 0, SRCCOPY);
  SelectObject(from, prev);
  DeleteDC(from);
}

namespace {
// The whole content of a file; false when it cannot be opened.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return true;
}
}  // namespace

bool TBitmap::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  return ReadFileBytes(path, bytes) && LoadFromMemory(bytes);
}

// The checks come before Make, so bytes they reject leave the present picture in place.
bool TBitmap::LoadFromMemory(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M')
    return false;
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, bytes.data(), sizeof fh);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof fh);
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || fh.bfOffBits >= bytes.size() || h.biWidth <= 0 || h.biHeight == 0)
    return false;
  int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // Rows in the file are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, which
  // gives 16 bytes. The 64-bit type keeps large widths from overflowing.
  uint64_t stride = ((static_cast<uint64_t>(width) * h.biBitCount + 31) / 32) * 4;
  // Only uncompressed data has a length that follows from the dimensions, so other formats skip
  // this test.
  if (h.biCompression == BI_RGB && stride * height > bytes.size() - fh.bfOffBits) return false;
  Make(width, height);
  if (!bitmap_) return false;
  StretchDIBits(memDC_, 0, 0, width, height, 0, 0, width, height, bytes.data() + fh.bfOffBits, info, DIB_RGB_COLORS,
                SRCCOPY);
  return true;
}

bool TBitmap::SaveToFile(const std::string& path) {
  if (!bitmap_) return false;
  return platform::WriteWholeFile(path, SaveToMemory()) == 0;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& r) {
  HDC dc = canvas.Handle();
  if (!dc || !bitmap_) return;
  SetStretchBltMode(dc, COLORONCOLOR);
  // Transparent drawing ignores the canvas's CopyMode: pixels of the transparent colour are left
  // out and the others are copied.
  if (Transparent) {
    GdiTransparentBlt(dc, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, memDC_, 0, 0, width_, height_,
                      ColorToRGB(TransparentColor()));
    return;
  }
  StretchBlt(dc, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, memDC_, 0, 0, width_, height_, canvas.CopyMode);
}

// ---- TIcon ---------------------------------------------------------------

TIcon::~TIcon() {
  if (icon_) DestroyIcon(icon_);
}

namespace {
// Measures the icon through its bitmaps; a null icon or a failed query gives 0 x 0. GetIconInfo
// creates both bitmaps for the caller, so they are deleted on the way out.
SIZE IconSize(HICON icon) {
  SIZE s{0, 0};
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return s;
  BITMAP bm{};
  if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
    s.cx = bm.bmWidth;
    s.cy = bm.bmHeight;
  } else if (info.hbmMask && GetObjectA(info.hbmMask, sizeof bm, &bm)) {
    s.cx = bm.bmWidth;
    // An icon without a colour bitmap stacks its two masks in one bitmap, so a 32 x 64 mask means
    // a 32 x 32 icon.
    s.cy = bm.bmHeight / 2;
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return s;
}
}  // namespace

int TIcon::Width() const { return IconSize(icon_).cx; }
int TIcon::Height() const { return IconSize(icon_).cy; }

// Takes ownership: the handle is destroyed when another replaces it or the TIcon goes away.
// Setting the same handle again does not destroy it but still calls OnChange.
void TIcon::SetHandle(HICON icon) {
  if (icon_ && icon_ != icon) DestroyIcon(icon_);
  icon_ = icon;
  if (OnChange) OnChange();
}

void TIcon::Assign(const TIcon& other) {
  if (&other == this) return;
  // Each TIcon destroys its own handle, so the icon has to be copied, not shared.
  SetHandle(other.icon_ ? CopyIcon(other.icon_) : nullptr);
}

bool TIcon::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  return ReadFileBytes(path, bytes) && LoadFromMemory(bytes);
}

bool TIcon::LoadFromMemory(const std::vector<uint8_t>& bytes) {
  auto u16 = [&](size_t at) { return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8)); };
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                 (static_cast<uint32_t>(bytes[at + 3]) << 24));
  };
  // The header is three little-endian words: 0, the type (1 for icons) and the number of entries.
  // The 16-byte entries follow from offset 6.
  if (bytes.size() < 6 || u16(0) != 0 || u16(2) != 1) return false;
  unsigned count = u16(4);
  if (count == 0 || bytes.size() < 6 + 16 * static_cast<size_t>(count)) return false;
  // The entry nearest 32 x 32, the deepest colours among equals.
  int best = -1, bestScore = 0;
  for (unsigned i = 0; i < count; ++i) {
    size_t e = 6 + 16 * i;
    // The width is a single byte, in which 0 stands for 256.
    int w = bytes[e] ? bytes[e] : 256;
    int bpp = static_cast<int>(u16(e + 6));
    uint32_t size = u32(e + 8), offset = u32(e + 12);
    // Skips entries whose image is empty or runs past the end of the data. The offset is tested
    // first so that the subtraction cannot wrap around.
    if (offset > bytes.size() || size > bytes.size() - offset || size == 0) continue;
    // One pixel of width outweighs any usual colour depth: 32 wide at 8 bits scores 8, 24 wide at
    // 32 bits scores -768. Only the width is compared, and the first of equal entries wins.
    int score = -std::abs(w - 32) * 100 + bpp;
    if (best < 0 || score > bestScore) best = static_cast<int>(i), bestScore = score;
  }
  if (best < 0) return false;
  size_t e = 6 + 16 * static_cast<size_t>(best);
  int w = bytes[e] ? bytes[e] : 256, h = bytes[e + 1] ? bytes[e + 1] : 256;
  HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(bytes.data() + u32(e + 12)), u32(e + 8), TRUE,
                                        0x00030000, w, h, 0);
  // On failure the icon held so far stays, since SetHandle has not been called yet.
  if (!icon) return false;
  SetHandle(icon);
  return true;
}

void TIcon::Draw(TCanvas& canvas, const TRect& r) {
  HDC dc = canvas.Handle();
  // Stretches the icon to the rectangle; TCanvas::Draw passes one of the icon's own size.
  if (dc && icon_) DrawIconEx(dc, r.Left, r.Top, icon_, r.Right - r.Left, r.Bottom - r.Top, 0, nullptr, DI_NORMAL);
}

}  // namespace tailrun
