// Bitmaps (type 66): plain toolkit bitmaps that the program draws on,
// loads, saves and hands to other objects as pictures.
#include <cstring>
#include <memory>

#include "exec/frames.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/canvas_rows.h"
#include "objects/object_model.h"
#include "objects/picture_objects.h"
#include "objects/streams.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

struct BitmapObject : ObjectInstance, CanvasOwner {
  TBitmap bitmap;
  TCanvas& RowCanvas() override { return bitmap.Canvas(); }
};

std::unique_ptr<ObjectInstance> CreateBitmap(int32_t) {
  RegisterCanvasSource(kObjBitmap, [](int32_t i) -> TCanvas* { return &BitmapObjectAt(i).Canvas(); });
  RegisterPictureSource(kObjBitmap, [](int32_t i) -> TGraphic* { return &BitmapObjectAt(i); });
  return std::make_unique<BitmapObject>();
}

TFont* CanvasFontOf(int32_t index) { return &BitmapObjectAt(index).Canvas().Font; }

// Reads a bitmap file image at the stream's position: its header gives the
// length of the whole image.
void LoadFromStream(TBitmap& b, TStream& s) {
  BITMAPFILEHEADER fh{};
  int64_t start = s.Position();
  if (s.Read(&fh, sizeof fh) != sizeof fh || fh.bfType != 0x4D42 || fh.bfSize < sizeof fh) {
    s.SetPosition(start);
    RaiseInvalidPicture("Bitmap image");
  }
  std::vector<uint8_t> bytes(fh.bfSize);
  std::memcpy(bytes.data(), &fh, sizeof fh);
  s.ReadBuffer(bytes.data() + sizeof fh, static_cast<int64_t>(bytes.size() - sizeof fh));
  if (!b.LoadFromMemory(bytes)) RaiseInvalidPicture("Bitmap image");
}

// The stream a reference argument names: file (46) or memory (47) streams;
// null for any other type.
TStream* StreamOperand() {
  ObjectRef r = ReadReferenceArgument(false);
  if (r.type != kObjFileStream && r.type != kObjMemoryStream) return nullptr;
  return &StreamAt(r.type, r.index);
}

// The picture a numeric Picture write copies: a bitmap, an image's bitmap
// or the transfer bitmap.
void AssignChosen(TBitmap& b, TGraphic* chosen) {
  if (auto* from = dynamic_cast<TBitmap*>(chosen)) {
    b.Assign(*from);
  } else if (chosen && !chosen->Empty()) {
    b.SetSize(chosen->Width(), chosen->Height());
    b.Canvas().Draw(0, 0, *chosen);
  }
}

}  // namespace

extern const ObjectFamilyHooks kBitmapHooks{.create = CreateBitmap, .fontOf = CanvasFontOf};

TBitmap& BitmapObjectAt(int32_t index) { return InstanceAt<BitmapObject>(kObjBitmap, index).bitmap; }

void BitmapWriteHeight(const SelectorCall& c) { BitmapObjectAt(c.index).SetHeight(ArgRounded()); }
void BitmapWriteWidth(const SelectorCall& c) { BitmapObjectAt(c.index).SetWidth(ArgRounded()); }
void BitmapWriteMonochrome(const SelectorCall& c) { BitmapObjectAt(c.index).SetMonochrome(ArgRoundedBoolean() != 0); }
void BitmapWriteTransparentColor(const SelectorCall& c) { BitmapObjectAt(c.index).SetTransparentColor(ArgRounded()); }
void BitmapWriteTransparentMode(const SelectorCall& c) {
  BitmapObjectAt(c.index).TransparentMode = ArgRounded() == 1 ? 1 : 0;
}

// A separator, the path, a separator.
void BitmapWriteLoadFromFile(const SelectorCall& c) {
  SkipSeparator();
  std::string path = ArgText();
  SkipSeparator();
  LoadBitmapFile(BitmapObjectAt(c.index), path);
}

void BitmapWriteSaveToFile(const SelectorCall& c) {
  SkipSeparator();
  std::string path = ArgText();
  SkipSeparator();
  if (!BitmapObjectAt(c.index).SaveToFile(path)) RaiseError(ErrorKind::FileCreate, "Cannot create file \"" + path + "\"");
}

// A stream reference and a separator; another type than a stream does nothing.
void BitmapWriteLoadFromStream(const SelectorCall& c) {
  TStream* s = StreamOperand();
  SkipSeparator();
  if (s) LoadFromStream(BitmapObjectAt(c.index), *s);
}

void BitmapWriteSaveToStream(const SelectorCall& c) {
  TStream* s = StreamOperand();
  SkipSeparator();
  if (!s) return;
  std::vector<uint8_t> bytes = BitmapObjectAt(c.index).SaveToMemory();
  s->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// A string loads that bitmap file; a number takes the picture the transfer
// registers select.
void BitmapWritePicture(const SelectorCall& c) {
  TBitmap& b = BitmapObjectAt(c.index);
  double n;
  std::string path;
  if (ExpressionEvaluator(n, path) == 1) LoadBitmapFile(b, path);
  else AssignChosen(b, ChosenPictureGraphic());
}

void BitmapWriteLoadFromResource(const SelectorCall& c) {
  if (!BitmapObjectAt(c.index).LoadFromMemory(ResourceBytes(rt.code.U8()))) RaiseInvalidPicture("Bitmap image");
}

void BitmapWriteTransparent(const SelectorCall& c) { BitmapObjectAt(c.index).Transparent = ArgRoundedBoolean() != 0; }
void BitmapWritePixelFormat(const SelectorCall& c) {
  BitmapObjectAt(c.index).SetPixelFormat(static_cast<uint8_t>(ArgRounded()));
}
void BitmapWriteRotate(const SelectorCall& c) {
  TBitmap& b = BitmapObjectAt(c.index);
  CanvasRotate(b.Canvas(), b.Width(), b.Height());
}

void BitmapReadHeight(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).Height()); }
void BitmapReadWidth(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).Width()); }
void BitmapReadEmpty(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).Empty() ? 1 : 0); }
void BitmapReadMonochrome(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).Monochrome() ? 1 : 0); }
void BitmapReadTransparentColor(const SelectorCall& c, Eval& e) {
  e.PushNum(BitmapObjectAt(c.index).TransparentColor());
}
void BitmapReadTransparentMode(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).TransparentMode); }

// The bitmap becomes the picture source; the read gives 0.
void BitmapReadPicture(const SelectorCall& c, Eval& e) {
  gObjects.picture.pictureSourceType = kObjBitmap;
  gObjects.picture.pictureSourceIndex = static_cast<int16_t>(c.index);
  e.PushNum(0);
}

void BitmapReadTransparent(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).Transparent ? 1 : 0); }
void BitmapReadPixelFormat(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).PixelFormat()); }

}  // namespace tailrun
