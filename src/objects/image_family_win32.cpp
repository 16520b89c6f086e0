// Images (type 43): toolkit images with their event slots. The canvas
// operations draw into the image's bitmap, which repaints afterwards.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/control_selectors.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "objects/picture_objects.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/images.h"

namespace tailrun {

namespace {

class TImages : public ControlWrapper<TImage> {
 public:
  // The rounded Booleans as written, read back while the property is on.
  uint8_t autoSizeByte = 0, centerByte = 0, stretchByte = 0, incrementalByte = 0;
};

TImages& ImageAt(int32_t index) { return InstanceAt<TImages>(kObjImage, index); }

std::unique_ptr<ObjectInstance> CreateImage(int32_t index) {
  auto im = std::make_unique<TImages>();
  im->Tag = index;
  // The canvas gives the image its empty bitmap of the control's size.
  im->Canvas().Brush.Style = bsClear;
  im->OnClick = DispatchClick;
  im->OnDblClick = DispatchDblClick;
  im->OnMouseMove = DispatchMouseMove;
  im->OnMouseDown = DispatchMouseDown;
  im->OnMouseUp = DispatchMouseUp;
  RegisterCanvasSource(kObjImage, [](int32_t i) -> TCanvas* { return &ImageAt(i).Canvas(); });
  RegisterPictureSource(kObjImage, [](int32_t i) -> TGraphic* { return &ImageAt(i).Bitmap(); });
  return im;
}

// Goes through BitmapCanvas(), as selectors 38, 42 and 43 do, so the font operand, the font
// setting and the text measuring refer to the same canvas.
TFont* CanvasFontOf(int32_t index) { return &ImageAt(index).BitmapCanvas().Font; }

// A canvas operation on the image's bitmap, then the image repaints.
template <class Op>
void Drawn(const SelectorCall& c, Op op) {
  TImages& im = ImageAt(c.index);
  op(im.Canvas());
  im.Changed();
}

// A rounded Boolean operand, its byte kept for the read-back.
bool KeptRoundedBoolean(uint8_t& byte) {
  byte = ArgRoundedBoolean();
  return byte != 0;
}

// Keeps the low 32 bits and reads them as unsigned, so a handle with the top bit set stays
// positive: 0x80000001 gives 2147483649, not -2147483647. A double holds each 32-bit integer
// exactly.
double Handle32(const void* p) { return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p))); }

}  // namespace

extern const ObjectFamilyHooks kImageHooks{.create = CreateImage, .fontOf = CanvasFontOf};

void ImageWriteAutoSize(const SelectorCall& c) {
  TImages& im = ImageAt(c.index);
  im.SetAutoSize(KeptRoundedBoolean(im.autoSizeByte));
}
void ImageWriteCenter(const SelectorCall& c) {
  TImages& im = ImageAt(c.index);
  im.SetCenter(KeptRoundedBoolean(im.centerByte));
}
void ImageWriteStretch(const SelectorCall& c) {
  TImages& im = ImageAt(c.index);
  im.SetStretch(KeptRoundedBoolean(im.stretchByte));
}
void ImageWriteTransparent(const SelectorCall& c) { ImageAt(c.index).SetTransparent(ArgRounded() != 0); }
// Kept as the byte written: the low 8 bits of the rounded value.
void ImageWriteIncrementalDisplay(const SelectorCall& c) {
  TImages& im = ImageAt(c.index);
  im.IncrementalDisplay = KeptRoundedBoolean(im.incrementalByte);
}

// A string loads the icon file; a number copies the transfer icon.
void ImageWriteIcon(const SelectorCall& c) {
  TImages& im = ImageAt(c.index);
  double n;
  std::string path;
  if (ExpressionEvaluator(n, path) == 1) {
    TIcon loaded;
    LoadIconFile(loaded, path);
    im.AssignIcon(loaded);
  } else {
    im.AssignIcon(TransferIconObject());
  }
}

// A string loads the bitmap file; a number takes the picture the transfer
// registers select.
void ImageWriteBMP(const SelectorCall& c) {
  TImages& im = ImageAt(c.index);
  double n;
  std::string path;
  if (ExpressionEvaluator(n, path) == 1) {
    TBitmap loaded;
    LoadBitmapFile(loaded, path);
    im.AssignBitmap(loaded);
  } else if (auto* from = dynamic_cast<TBitmap*>(ChosenPictureGraphic())) {
    if (from != &im.Bitmap()) im.AssignBitmap(*from);
  }
}

void ImageWriteBMPResource(const SelectorCall& c) {
  if (!ImageAt(c.index).LoadBitmapFromMemory(ResourceBytes(rt.code.U8()))) RaiseInvalidPicture("Bitmap image");
}
void ImageWriteIconResource(const SelectorCall& c) {
  if (!ImageAt(c.index).LoadIconFromMemory(ResourceBytes(rt.code.U8()))) RaiseInvalidPicture("Icon image");
}

// The picture's bitmap takes over the given bitmap handle.
void ImageWriteHandle(const SelectorCall& c) {
  ImageAt(c.index).TakeBitmapHandle(reinterpret_cast<HBITMAP>(static_cast<intptr_t>(ArgRounded())));
}

void ImageWriteTextOut(const SelectorCall& c) { Drawn(c, CanvasTextOut); }
void ImageWriteLine(const SelectorCall& c) { Drawn(c, CanvasLine); }
void ImageWriteFloodFill(const SelectorCall& c) { Drawn(c, CanvasFloodFill); }
void ImageWriteCircle(const SelectorCall& c) { Drawn(c, CanvasCircle); }
void ImageWriteFrameRect(const SelectorCall& c) { Drawn(c, CanvasFrameRect); }
void ImageWritePset(const SelectorCall& c) { Drawn(c, CanvasPset); }  // Pset and the write of Pixel
void ImageWriteFillRect(const SelectorCall& c) { Drawn(c, CanvasFillRect); }
void ImageWriteDraw(const SelectorCall& c) { Drawn(c, CanvasDraw); }
void ImageWriteCopyRect(const SelectorCall& c) { Drawn(c, CanvasCopyRect); }
void ImageWriteStretchDraw(const SelectorCall& c) { Drawn(c, CanvasStretchDraw); }
void ImageWriteTextRect(const SelectorCall& c) { Drawn(c, CanvasTextRect); }
void ImageWriteRotate(const SelectorCall& c) {
  TImages& im = ImageAt(c.index);
  Drawn(c, [&](TCanvas& canvas) { CanvasRotate(canvas, im.Width(), im.Height()); });
}
// TextHeight and TextWidth only read: a write evaluates the text and
// discards it.
void ImageWriteTextMeasure(const SelectorCall&) { ArgText(); }
void ImageWriteCopyMode(const SelectorCall& c) { CanvasSetCopyMode(ImageAt(c.index).Canvas()); }
void ImageWriteCanvasFont(const SelectorCall& c) { CanvasSetFont(ImageAt(c.index).BitmapCanvas()); }

void ImageReadAutoSize(const SelectorCall& c, Eval& e) {
  TImages& im = ImageAt(c.index);
  e.PushNum(RoundedBooleanRead(im.AutoSize(), im.autoSizeByte));
}
void ImageReadCenter(const SelectorCall& c, Eval& e) {
  TImages& im = ImageAt(c.index);
  e.PushNum(RoundedBooleanRead(im.Center(), im.centerByte));
}
void ImageReadStretch(const SelectorCall& c, Eval& e) {
  TImages& im = ImageAt(c.index);
  e.PushNum(RoundedBooleanRead(im.Stretch(), im.stretchByte));
}
void ImageReadTransparent(const SelectorCall& c, Eval& e) { e.PushNum(ImageAt(c.index).Transparent() ? 1 : 0); }
void ImageReadIncrementalDisplay(const SelectorCall& c, Eval& e) {
  TImages& im = ImageAt(c.index);
  e.PushNum(RoundedBooleanRead(im.IncrementalDisplay, im.incrementalByte));
}

// The icon goes into the transfer icon; the read gives 0.
void ImageReadIcon(const SelectorCall& c, Eval& e) {
  SetTransferIcon(ImageAt(c.index).Icon());
  e.PushNum(0);
}
// The image becomes the source of the next picture write; the read gives 0.
void ImageReadBMP(const SelectorCall& c, Eval& e) {
  gObjects.picture.pictureSourceType = kObjImage;
  gObjects.picture.pictureSourceIndex = static_cast<int16_t>(c.index);
  e.PushNum(0);
}

void ImageReadPixel(const SelectorCall& c, Eval& e) { CanvasReadPixel(ImageAt(c.index).Canvas(), e); }
void ImageReadHandle(const SelectorCall& c, Eval& e) { e.PushNum(Handle32(ImageAt(c.index).Canvas().Handle())); }
void ImageReadCopyMode(const SelectorCall& c, Eval& e) { CanvasReadCopyMode(ImageAt(c.index).Canvas(), e); }
void ImageReadTextHeight(const SelectorCall& c, Eval& e) { CanvasReadTextHeight(ImageAt(c.index).BitmapCanvas(), e); }
void ImageReadTextWidth(const SelectorCall& c, Eval& e) { CanvasReadTextWidth(ImageAt(c.index).BitmapCanvas(), e); }

}  // namespace tailrun
