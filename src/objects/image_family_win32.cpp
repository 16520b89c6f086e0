// Images (type 43): toolkit images with five handler slots. The canvas
// operations draw into the image's bitmap, which repaints afterwards.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "objects/picture_objects.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/images.h"

namespace tailrun {

namespace {

// Each instance is both the toolkit control and its entry in the object table. The five fields
// hold handler positions: ImageWriteSelector stores them (selectors 9, 10, 21, 22, 23) and
// ImageLookup hands them out when an event arrives. They start at 0, which is also what
// ImageLookup returns when it has nothing to offer.
class TImages : public TImage, public ObjectInstance {
 public:
  int32_t OnClickPosition = 0, OnDblClickPosition = 0, OnMouseDownPosition = 0, OnMouseUpPosition = 0,
          OnMouseMovePosition = 0;
};

TImages& ImageAt(int32_t index) { return InstanceAt<TImages>(kObjImage, index); }

// Maps a toolkit event back to the program's handler. A sender that is not a TImages gives 0 and
// leaves index untouched. Otherwise index becomes the Tag that CreateImage stored, even when the
// slot itself is still 0.
int32_t ImageLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* im = dynamic_cast<TImages*>(sender);
  if (!im) return 0;
  index = im->Tag;
  switch (event) {
    case EventKind::Click: return im->OnClickPosition;
    case EventKind::DblClick: return im->OnDblClickPosition;
    case EventKind::MouseDown: return im->OnMouseDownPosition;
    case EventKind::MouseUp: return im->OnMouseUpPosition;
    case EventKind::MouseMove: return im->OnMouseMovePosition;
    default: return 0;
  }
}

// Connects all five dispatchers at once, so the write selectors later need to change only the
// stored position. The three registrations are made again with each image, using the same
// functions every time.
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
  RegisterHandlerLookup(kObjImage, ImageLookup);
  // Both lambdas look the image up by index at the moment of the call, so the registration holds
  // no pointer to a particular image.
  RegisterCanvasSource(kObjImage, [](int32_t i) -> TCanvas* { return &ImageAt(i).Canvas(); });
  RegisterPictureSource(kObjImage, [](int32_t i) -> TGraphic* { return &ImageAt(i).Bitmap(); });
  return im;
}

// Goes through BitmapCanvas(), as selectors 38, 42 and 43 do, so the font operand, the font
// setting and the text measuring refer to the same canvas.
TFont* CanvasFontOf(int32_t index) { return &ImageAt(index).BitmapCanvas().Font; }

// A canvas operation on the image's bitmap, then the image repaints.
template <class Op>
void Drawn(TImages& im, Op op) {
  op(im.Canvas());
  im.Changed();
}

// Keeps the low 32 bits and reads them as unsigned, so a handle with the top bit set stays
// positive: 0x80000001 gives 2147483649, not -2147483647. A double holds each 32-bit integer
// exactly.
double Handle32(const void* p) { return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p))); }

}  // namespace

extern const ObjectFamilyHooks kImageHooks{.create = CreateImage, .fontOf = CanvasFontOf};

// Each case reads its own operands from the code stream, in the order the program encoded them. A
// selector that falls to the default changes nothing and reads nothing.
void ImageWriteSelector(const SelectorCall& c) {
  TImages& im = ImageAt(c.index);
  switch (c.selector) {
    case 0: im.SetAutoSize(ArgRoundedBoolean() != 0); break;
    case 1: im.SetCenter(ArgRoundedBoolean() != 0); break;
    case 2: im.SetLeft(ArgRounded()); break;
    case 3: im.SetHeight(ArgRounded()); break;
    case 4: im.SetTop(ArgRounded()); break;
    case 5: im.SetWidth(ArgRounded()); break;
    case 6: {
      double n;
      std::string path;
      // Result 1 means the operand was text, now in path, and the icon comes from that file. For a
      // number the value in n is ignored, and the icon is taken from the runtime's transfer icon.
      if (ExpressionEvaluator(n, path) == 1) {
        TIcon loaded;
        LoadIconFile(loaded, path);
        im.AssignIcon(loaded);
      } else {
        im.AssignIcon(TransferIconObject());
      }
      break;
    }
    case 7: {
      double n;
      std::string path;
      if (ExpressionEvaluator(n, path) == 1) {
        TBitmap loaded;
        LoadBitmapFile(loaded, path);
        im.AssignBitmap(loaded);
      } else if (auto* from = dynamic_cast<TBitmap*>(ChosenPictureGraphic())) {
        // An image's own bitmap is registered as a picture source, so source and target can be the
        // same object. That case is skipped rather than assigning a bitmap to itself.
        if (from != &im.Bitmap()) im.AssignBitmap(*from);
      }
      break;
    }
    case 8: im.SetTransparent(ArgRounded() != 0); break;
    case 9: im.OnClickPosition = ReadHandlerPosition(); break;
    case 10: im.OnDblClickPosition = ReadHandlerPosition(); break;
    case 11: Drawn(im, CanvasTextOut); break;
    case 12: Drawn(im, CanvasLine); break;
    case 13: im.SetParent(ReadContainerOperand()); break;
    case 14: Drawn(im, CanvasFloodFill); break;
    case 15: Drawn(im, CanvasCircle); break;
    case 16: Drawn(im, CanvasFrameRect); break;
    case 17: im.SetEnabled(ArgNonzeroBoolean()); break;
    case 18: im.SetVisible(ArgNonzeroBoolean()); break;
    case 19:
      // The resource number is one raw byte of the code stream, 0 to 255, not an expression. Bytes
      // that do not load as a bitmap raise the invalid picture error.
      if (!im.LoadBitmapFromMemory(ResourceBytes(rt.code.U8()))) RaiseInvalidPicture("Bitmap image");
      break;
    case 20:
      if (!im.LoadIconFromMemory(ResourceBytes(rt.code.U8()))) RaiseInvalidPicture("Icon image");
      break;
    case 21: im.OnMouseDownPosition = ReadHandlerPosition(); break;
    case 22: im.OnMouseMovePosition = ReadHandlerPosition(); break;
    case 23: im.OnMouseUpPosition = ReadHandlerPosition(); break;
    case 24: im.Cursor = static_cast<int16_t>(ArgTruncated()); break;
    case 25:
      // Only the low byte decides: 257 & 0xFF is 1 and turns hints on, 256 & 0xFF is 0 and turns
      // them off.
      im.ShowHint = (ArgTruncated() & 0xFF) != 0;
      // Cleared so that the value just set counts instead of the parent's.
      im.ParentShowHint = false;
      break;
    case 26: im.Hint = ArgText(); break;
    case 27: im.PopupMenu = ReadPopupMenuOperand(); break;
    // Both numbers set a pixel, but only 29 can also be read, through CanvasReadPixel.
    case 28:
    case 29: Drawn(im, CanvasPset); break;
    case 30: Drawn(im, CanvasFillRect); break;
    case 31: im.SetStretch(ArgRoundedBoolean() != 0); break;
    case 32: im.IncrementalDisplay = (ArgRounded() & 0xFF) != 0; break;
    case 33: im.TakeBitmapHandle(reinterpret_cast<HBITMAP>(static_cast<intptr_t>(ArgRounded()))); break;
    case 34: Drawn(im, CanvasDraw); break;
    case 35:
      // One byte follows this selector in the code stream. It has to be consumed, or the next read
      // would start on it.
      rt.code.U8();
      im.Repaint();
      break;
    // Not wrapped in Drawn: the copy mode is a setting for later operations and changes no pixels,
    // so no repaint is needed. The same goes for the font in 38.
    case 36: CanvasSetCopyMode(im.Canvas()); break;
    case 37: Drawn(im, CanvasCopyRect); break;
    case 38: CanvasSetFont(im.BitmapCanvas()); break;
    case 39: {
      int32_t a = ArgRounded();
      // Checked before the cast so that no value outside the enumeration reaches SetAlign. The
      // operand has been read by then, so a refused value still leaves the stream in the right
      // place.
      if (a >= alNone && a <= alClient) im.SetAlign(static_cast<TAlign>(a));
      break;
    }
    case 40: Drawn(im, CanvasStretchDraw); break;
    case 41: Drawn(im, CanvasTextRect); break;
    // Drawn passes only the canvas, so the lambda captures the image to supply the control's width
    // and height.
    case 44: Drawn(im, [&](TCanvas& canvas) { CanvasRotate(canvas, im.Width(), im.Height()); }); break;
    default: break;
  }
}

void ImageReadSelector(const SelectorCall& c, Eval& e) {
  TImages& im = ImageAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(im.AutoSize() ? 1 : 0); break;
    case 1: e.PushNum(im.Center() ? 1 : 0); break;
    case 2: e.PushNum(im.Left()); break;
    case 3: e.PushNum(im.Height()); break;
    case 4: e.PushNum(im.Top()); break;
    case 5: e.PushNum(im.Width()); break;
    case 6:
      // The icon travels through the transfer icon, and the 0 only gives the expression a value.
      // Because that value is not text, a write of selector 6 that evaluates this read takes its
      // transfer icon branch.
      SetTransferIcon(im.Icon());
      e.PushNum(0);
      break;
    case 7:
      // Notes where the picture is, by type and index, instead of copying it. As with the icon,
      // the pushed 0 is a mere placeholder.
      gObjects.picture.pictureSourceType = kObjImage;
      gObjects.picture.pictureSourceIndex = static_cast<int16_t>(c.index);
      e.PushNum(0);
      break;
    case 8: e.PushNum(im.Transparent() ? 1 : 0); break;
    case 17: e.PushNum(im.Enabled() ? 1 : 0); break;
    case 18: e.PushNum(im.Visible() ? 1 : 0); break;
    case 24: e.PushNum(im.Cursor); break;
    case 25: e.PushNum(im.ShowHint ? 1 : 0); break;
    case 26: e.PushStr(im.Hint); break;
    case 29: CanvasReadPixel(im.Canvas(), e); break;
    case 31: e.PushNum(im.Stretch() ? 1 : 0); break;
    case 32: e.PushNum(im.IncrementalDisplay ? 1 : 0); break;
    case 33: e.PushNum(Handle32(im.Canvas().Handle())); break;
    case 36: CanvasReadCopyMode(im.Canvas(), e); break;
    case 39: e.PushNum(im.Align()); break;
    case 42: CanvasReadTextHeight(im.BitmapCanvas(), e); break;
    case 43: CanvasReadTextWidth(im.BitmapCanvas(), e); break;
    default: break;
  }
}

}  // namespace tailrun
