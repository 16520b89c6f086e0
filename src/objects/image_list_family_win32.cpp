// Image lists (type 57): toolkit image lists. Adds and inserts that do not
// fit the list show a message and the program goes on.
#include <memory>

#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/object_model.h"
#include "objects/picture_objects.h"
#include "platform/desktop.h"
#include "runtime/state.h"
#include "toolkit/image_lists.h"

namespace tailrun {

namespace {

// Holds the toolkit list as a member, so the list lives and dies with its entry in the object
// table.
struct ImageListObject : ObjectInstance {
  TImageList list;
};

TImageList& ListAt(int32_t index) { return InstanceAt<ImageListObject>(kObjImageList, index).list; }

std::unique_ptr<ObjectInstance> CreateImageList(int32_t) { return std::make_unique<ImageListObject>(); }

// The bitmap the last GetBitmap made: the runtime's own, released when the
// next one replaces it.
std::unique_ptr<TBitmap> gExtracted;

// Clears the shared transfer pointer before freeing the bitmap, since it would otherwise dangle.
// It is cleared only if it points at this very bitmap; a transfer bitmap from elsewhere is left
// alone.
void ResetImageLists() {
  if (gExtracted && gObjects.picture.transferBitmap == gExtracted.get()) gObjects.picture.transferBitmap = nullptr;
  gExtracted.reset();
}

constexpr const char* kAddError = "Trying to add to ImageList: Invalid image size";
constexpr const char* kInsertError = "Trying to insert into ImageList: Invalid image size or index";
constexpr int kErrorDialog = 1, kOkButton = 4;

void Refused(const char* text) { platform::ShowMessageDialog(text, kErrorDialog, kOkButton); }

// The picture operand of AddMasked / AddIcon: a file name is loaded into the
// transfer picture, a number leaves it as it is.
void PictureOperand(bool icon) {
  double n;
  std::string path;
  // Only result 1 means text. A number, whatever its value, ends here, and the add or insert that
  // follows uses the transfer picture set earlier.
  if (ExpressionEvaluator(n, path) != 1) return;
  if (icon) LoadIconFile(TransferIconObject(), path);
  else LoadBitmapFile(TransferBitmapObject(), path);
}

// Loads a resource into the shared transfer picture, replacing what was there. The add and insert
// helpers take no picture argument and read it from that place, so this has to run before them.
void ResourceInto(bool icon, uint8_t number) {
  std::vector<uint8_t> bytes = ResourceBytes(number);
  // The conditional evaluates just one branch, so loading an icon does not touch the transfer
  // bitmap, and the other way round.
  if (icon ? !TransferIconObject().LoadFromMemory(bytes) : !TransferBitmapObject().LoadFromMemory(bytes))
    RaiseInvalidPicture(icon ? "Icon image" : "Bitmap image");
}

void AddBitmap(TImageList& l, TColor mask) {
  // A negative result means the list did not take the picture; 0 or more is the index of the new
  // entry.
  if (l.AddMasked(TransferBitmapObject(), mask) < 0) Refused(kAddError);
}
void AddIcon(TImageList& l) {
  if (l.AddIcon(TransferIconObject()) < 0) Refused(kAddError);
}
void InsertBitmap(TImageList& l, int32_t at, TColor mask) {
  // Inserting reports success as a boolean, not as an index, so the test differs from the one in
  // AddBitmap. The message also mentions the index, since a bad position is refused in the same
  // way.
  if (!l.InsertMasked(at, TransferBitmapObject(), mask)) Refused(kInsertError);
}
void InsertIcon(TImageList& l, int32_t at) {
  if (!l.InsertIcon(at, TransferIconObject())) Refused(kInsertError);
}

// The unsigned step keeps large handles positive: low bits 0xFFFF0000 give 4294901760 instead of
// -65536.
double Handle32(const void* p) { return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p))); }

}  // namespace

extern const ObjectFamilyHooks kImageListHooks{.create = CreateImageList, .reset = ResetImageLists};

// The separators are part of the operand encoding. Each SkipSeparator has to stay exactly where it
// is, because one too many or too few shifts every later read in the statement.
void ImageListWriteSelector(const SelectorCall& c) {
  TImageList& l = ListAt(c.index);
  switch (c.selector) {
    case 0: l.SetBkColor(ArgRounded()); break;
    case 1: l.BlendColor = ArgRounded(); break;
    case 3: {
      int32_t v = ArgRounded();
      // A value outside the enumeration is ignored and the current style stays.
      if (v >= dsFocus && v <= dsTransparent) l.DrawingStyle = static_cast<TDrawingStyle>(v);
      break;
    }
    case 4: l.SetHeight(ArgRounded()); break;
    case 5: l.SetWidth(ArgRounded()); break;
    // Exactly 1 selects the mask type; 0, 2 or any other number selects the image type.
    case 6: l.ImageType = ArgRounded() == 1 ? itMask : itImage; break;
    case 7: l.SetMasked(ArgNonzeroBoolean()); break;
    case 8: l.ShareImages = ArgNonzeroBoolean(); break;
    case 9: {  // separator, resource, separator, mask colour, separator
      SkipSeparator();
      uint8_t number = rt.code.U8();
      SkipSeparator();
      TColor mask = ArgRounded();
      SkipSeparator();
      // Loaded only now, after the last operand, so the code stream already stands at the end of
      // the statement if the resource turns out to be invalid. Selectors 10, 15 and 16 keep the
      // same order.
      ResourceInto(false, number);
      AddBitmap(l, mask);
      break;
    }
    case 10: {
      SkipSeparator();
      uint8_t number = rt.code.U8();
      SkipSeparator();
      ResourceInto(true, number);
      AddIcon(l);
      break;
    }
    case 11: {
      SkipSeparator();
      // Here the picture is an expression, so a file is loaded as soon as the operand is
      // evaluated, before the mask colour is read.
      PictureOperand(false);
      SkipSeparator();
      TColor mask = ArgRounded();
      SkipSeparator();
      AddBitmap(l, mask);
      break;
    }
    case 12:
      SkipSeparator();
      PictureOperand(true);
      SkipSeparator();
      AddIcon(l);
      break;
    case 13:
      // The separator is present even though the call has no arguments.
      SkipSeparator();
      l.Clear();
      break;
    case 14: {
      SkipSeparator();
      int32_t i = ArgRounded();
      SkipSeparator();
      l.Delete(i);
      break;
    }
    case 15: {
      SkipSeparator();
      // Inserts take the position first, then the picture, then for bitmaps the mask colour.
      int32_t at = ArgRounded();
      SkipSeparator();
      uint8_t number = rt.code.U8();
      SkipSeparator();
      TColor mask = ArgRounded();
      SkipSeparator();
      ResourceInto(false, number);
      InsertBitmap(l, at, mask);
      break;
    }
    case 16: {
      SkipSeparator();
      int32_t at = ArgRounded();
      SkipSeparator();
      uint8_t number = rt.code.U8();
      SkipSeparator();
      ResourceInto(true, number);
      InsertIcon(l, at);
      break;
    }
    case 17: {
      SkipSeparator();
      int32_t at = ArgRounded();
      SkipSeparator();
      PictureOperand(false);
      SkipSeparator();
      TColor mask = ArgRounded();
      SkipSeparator();
      InsertBitmap(l, at, mask);
      break;
    }
    case 18: {
      SkipSeparator();
      int32_t at = ArgRounded();
      SkipSeparator();
      PictureOperand(true);
      SkipSeparator();
      InsertIcon(l, at);
      break;
    }
    // Going through intptr_t sign-extends the 32-bit number to pointer width, which is how Windows
    // handles are widened in a 64-bit process.
    case 21: l.SetHandle(reinterpret_cast<HIMAGELIST>(static_cast<intptr_t>(ArgRounded()))); break;
    default: break;
  }
}

void ImageListReadSelector(const SelectorCall& c, Eval& e) {
  TImageList& l = ListAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(l.BkColor()); break;
    case 1: e.PushNum(l.BlendColor); break;
    case 2: e.PushNum(l.Count()); break;
    case 3: e.PushNum(l.DrawingStyle); break;
    case 4: e.PushNum(l.Height()); break;
    case 5: e.PushNum(l.Width()); break;
    case 6: e.PushNum(l.ImageType); break;
    case 7: e.PushNum(l.Masked() ? 1 : 0); break;
    case 8: e.PushNum(l.ShareImages ? 1 : 0); break;
    case 19: {
      // The image index is an operand of the read itself and has to be consumed before anything is
      // pushed.
      int32_t i = ArgRounded();
      gObjects.picture.pictureSourceType = kObjImageList;
      // A new bitmap of the runtime's replaces the transfer bitmap; the one
      // it replaces is released only when it was the runtime's own.
      auto made = std::make_unique<TBitmap>();
      l.GetBitmap(i, *made);
      SetTransferBitmap(*made, false);
      // Has to come after SetTransferBitmap: this assignment frees the previous extracted bitmap,
      // which the transfer pointer may refer to until then. Moving the unique_ptr does not move
      // the bitmap, so the address just handed over stays valid.
      gExtracted = std::move(made);
      // The value of the expression is the index, so reading image 3 yields 3; the picture itself
      // is left in the transfer bitmap.
      e.PushNum(i);
      break;
    }
    case 20: {
      int32_t i = ArgRounded();
      // Written straight into the existing transfer icon, so no separate object has to be kept
      // alive as for bitmaps.
      l.GetIcon(i, TransferIconObject());
      e.PushNum(i);
      break;
    }
    case 21: e.PushNum(Handle32(l.Handle())); break;
    default: break;
  }
}

}  // namespace tailrun
