// Bitmaps (type 66): plain toolkit bitmaps that the program draws on,
// loads, saves and hands to other objects as pictures.
#include <cstring>
#include <memory>

#include "exec/frames.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/object_model.h"
#include "objects/picture_objects.h"
#include "objects/streams.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

// Holds the toolkit bitmap by value, so the references and canvas pointers handed out for a bitmap
// object last only as long as the object itself.
struct BitmapObject : ObjectInstance {
  TBitmap bitmap;
};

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

// The stream a reference argument names: file (46) or memory (47) streams;
// null for any other type.
TStream* StreamOperand() {
  // The operand is consumed before its type is checked, so the code position is right even when
  // null is returned.
  ObjectRef r = ReadReferenceArgument(false);
  if (r.type != kObjFileStream && r.type != kObjMemoryStream) return nullptr;
  return &StreamAt(r.type, r.index);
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

// Each case has to consume exactly the operands its selector carries, because execution goes on
// from wherever the code position ends up. Canvas operations read their own. Selectors 13, 29 and
// 30 can only be read and do nothing here.
void BitmapWriteSelector(const SelectorCall& c) {
  TBitmap& b = BitmapObjectAt(c.index);
  switch (c.selector) {
    case 0: b.SetHeight(ArgRounded()); break;
    case 1: b.SetWidth(ArgRounded()); break;
    case 2: CanvasSetFont(b.Canvas()); break;
    case 3: CanvasTextOut(b.Canvas()); break;
    case 4: CanvasLine(b.Canvas()); break;
    case 5: CanvasFloodFill(b.Canvas()); break;
    case 6: CanvasCircle(b.Canvas()); break;
    case 7: CanvasFrameRect(b.Canvas()); break;
    case 8: CanvasFillRect(b.Canvas()); break;
    case 9:
    case 10: CanvasPset(b.Canvas()); break;
    case 11: CanvasSetHandle(b.Canvas()); break;
    case 12: CanvasDraw(b.Canvas()); break;
    case 14: b.SetMonochrome(ArgRoundedBoolean() != 0); break;
    case 15: b.SetTransparentColor(ArgRounded()); break;
    // Just a rounded 1 selects mode 1; 2 or -1 gives 0.
    case 16: b.TransparentMode = ArgRounded() == 1 ? 1 : 0; break;
    case 17: {
      SkipSeparator();
      std::string path = ArgText();
      SkipSeparator();
      LoadBitmapFile(b, path);
      break;
    }
    case 18: {
      SkipSeparator();
      std::string path = ArgText();
      SkipSeparator();
      if (!b.SaveToFile(path)) RaiseError(ErrorKind::FileCreate, "Cannot create file \"" + path + "\"");
      break;
    }
    case 19: {
      TStream* s = StreamOperand();
      // Skipped before the null test, so an unsuitable stream type still leaves the code position
      // after the call.
      SkipSeparator();
      if (s) LoadFromStream(b, *s);
      break;
    }
    case 20: {
      TStream* s = StreamOperand();
      SkipSeparator();
      if (s) {
        std::vector<uint8_t> bytes = b.SaveToMemory();
        s->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      }
      break;
    }
    case 21: {
      double n;
      std::string path;
      // A result of 1 means the expression was a text, taken as a file name. Otherwise evaluating
      // it has set the picture registers, so they may be looked up only afterwards.
      if (ExpressionEvaluator(n, path) == 1) LoadBitmapFile(b, path);
      else AssignChosen(b, ChosenPictureGraphic());
      break;
    }
    case 22:
      if (!b.LoadFromMemory(ResourceBytes(rt.code.U8()))) RaiseInvalidPicture("Bitmap image");
      break;
    case 23: b.Transparent = ArgRoundedBoolean() != 0; break;
    case 24: CanvasSetCopyMode(b.Canvas()); break;
    case 25: CanvasCopyRect(b.Canvas()); break;
    case 26: b.SetPixelFormat(static_cast<uint8_t>(ArgRounded())); break;
    case 27: CanvasStretchDraw(b.Canvas()); break;
    case 28: CanvasTextRect(b.Canvas()); break;
    case 31: CanvasRotate(b.Canvas(), b.Width(), b.Height()); break;
    default: break;
  }
}

void BitmapReadSelector(const SelectorCall& c, Eval& e) {
  TBitmap& b = BitmapObjectAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(b.Height()); break;
    case 1: e.PushNum(b.Width()); break;
    case 10: CanvasReadPixel(b.Canvas(), e); break;
    case 11: CanvasReadHandle(b.Canvas(), e); break;
    case 13: e.PushNum(b.Empty() ? 1 : 0); break;
    case 14: e.PushNum(b.Monochrome() ? 1 : 0); break;
    case 15: e.PushNum(b.TransparentColor()); break;
    case 16: e.PushNum(b.TransparentMode); break;
    case 21:
      // The picture travels through the registers, not through the pushed value. The 0 merely
      // makes the expression numeric, which sends a Picture write down its register branch.
      gObjects.picture.pictureSourceType = kObjBitmap;
      gObjects.picture.pictureSourceIndex = static_cast<int16_t>(c.index);
      e.PushNum(0);
      break;
    case 23: e.PushNum(b.Transparent ? 1 : 0); break;
    case 24: CanvasReadCopyMode(b.Canvas(), e); break;
    case 26: e.PushNum(b.PixelFormat()); break;
    case 29: CanvasReadTextHeight(b.Canvas(), e); break;
    case 30: CanvasReadTextWidth(b.Canvas(), e); break;
    default: break;
  }
}

}  // namespace tailrun
