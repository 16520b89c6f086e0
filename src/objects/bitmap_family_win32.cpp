// Bitmaps (type 66): plain toolkit bitmaps that the program draws on,
// loads, saves and hands to other objects as pictures.
#include <cstring>
#include <memory>

#include "exec/frames.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/canvas_rows.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "objects/picture_objects.h"
#include "objects/streams.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

struct BitmapObject : ObjectInstance, CanvasOwner {
  TBitmap bitmap;
  // The bytes of the rounded Booleans as written, read back while on.
  uint8_t monochromeByte = 0, transparentByte = 0;
  TCanvas& RowCanvas() override { return bitmap.Canvas(); }
};

BitmapObject& ObjectOf(const SelectorCall& c) { return InstanceAt<BitmapObject>(kObjBitmap, c.index); }

std::unique_ptr<ObjectInstance> CreateBitmap(int32_t) {
  // Each creation stores the same two functions again in the slots for this type. Until the first
  // bitmap exists the slots are empty: CopyRect then finds no canvas for the type, and a picture
  // lookup falls back on the transfer bitmap.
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
  // The two signature bytes are "BM" read as a little-endian word. Requiring bfSize to cover at
  // least the header keeps the subtraction below from wrapping around. A rejected header puts the
  // stream back where it stood.
  if (s.Read(&fh, sizeof fh) != sizeof fh || fh.bfType != 0x4D42 || fh.bfSize < sizeof fh) {
    s.SetPosition(start);
    RaiseInvalidPicture("Bitmap image");
  }
  // The header has already been taken from the stream, so it is copied to the front and only the
  // rest is read: a bfSize of 70 leaves 70 - 14 = 56 bytes to fetch. The decoder thus gets a whole
  // file image.
  std::vector<uint8_t> bytes(fh.bfSize);
  std::memcpy(bytes.data(), &fh, sizeof fh);
  s.ReadBuffer(bytes.data() + sizeof fh, static_cast<int64_t>(bytes.size() - sizeof fh));
  if (!b.LoadFromMemory(bytes)) RaiseInvalidPicture("Bitmap image");
}

// The picture a numeric Picture write copies: a bitmap, an image's bitmap
// or the transfer bitmap.
void AssignChosen(TBitmap& b, TGraphic* chosen) {
  // A bitmap is taken over with Assign. Another kind of graphic is drawn on the bitmap after it
  // has been sized to fit. A null or empty graphic leaves the bitmap as it was.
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
void BitmapWriteMonochrome(const SelectorCall& c) {
  BitmapObject& b = ObjectOf(c);
  b.monochromeByte = ArgRoundedBoolean();
  b.bitmap.SetMonochrome(b.monochromeByte != 0);
}
void BitmapWriteTransparentColor(const SelectorCall& c) { BitmapObjectAt(c.index).SetTransparentColor(ArgRounded()); }
// 0 automatic, 1 fixed; another value leaves the mode.
void BitmapWriteTransparentMode(const SelectorCall& c) {
  const int32_t mode = ArgRounded();
  if (mode == 0 || mode == 1) BitmapObjectAt(c.index).TransparentMode = static_cast<uint8_t>(mode);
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

// A stream operand and a separator; another type than a stream does nothing.
void BitmapWriteLoadFromStream(const SelectorCall& c) {
  if (TStream* s = ReadStreamOperand()) LoadFromStream(BitmapObjectAt(c.index), *s);
}

void BitmapWriteSaveToStream(const SelectorCall& c) {
  TStream* s = ReadStreamOperand();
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

void BitmapWriteTransparent(const SelectorCall& c) {
  BitmapObject& b = ObjectOf(c);
  b.transparentByte = ArgRoundedBoolean();
  b.bitmap.Transparent = b.transparentByte != 0;
}
// 0..8; another value leaves the format. A format of 1 turns Monochrome on
// without a byte written.
void BitmapWritePixelFormat(const SelectorCall& c) {
  const int32_t format = ArgRounded();
  if (format < 0 || format > 8) return;
  BitmapObject& b = ObjectOf(c);
  b.monochromeByte = 0;
  b.bitmap.SetPixelFormat(static_cast<uint8_t>(format));
}
void BitmapWriteRotate(const SelectorCall& c) {
  TBitmap& b = BitmapObjectAt(c.index);
  CanvasRotate(b.Canvas(), b.Width(), b.Height());
}

void BitmapReadHeight(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).Height()); }
void BitmapReadWidth(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).Width()); }
void BitmapReadEmpty(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).Empty() ? 1 : 0); }
void BitmapReadMonochrome(const SelectorCall& c, Eval& e) {
  const BitmapObject& b = ObjectOf(c);
  e.PushNum(RoundedBooleanRead(b.bitmap.Monochrome(), b.monochromeByte));
}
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

void BitmapReadTransparent(const SelectorCall& c, Eval& e) {
  const BitmapObject& b = ObjectOf(c);
  e.PushNum(RoundedBooleanRead(b.bitmap.Transparent, b.transparentByte));
}
void BitmapReadPixelFormat(const SelectorCall& c, Eval& e) { e.PushNum(BitmapObjectAt(c.index).PixelFormat()); }

}  // namespace tailrun
