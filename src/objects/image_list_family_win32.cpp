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

// Puts the toolkit's list behind the common instance type, so the object registry owns it and the
// handlers below reach it by index.
struct ImageListObject : ObjectInstance {
  TImageList list;
};

TImageList& ListAt(int32_t index) { return InstanceAt<ImageListObject>(kObjImageList, index).list; }

// The index goes unused: no event is connected here, so nothing has to lead back from the
// toolkit's list to its place in the registry.
std::unique_ptr<ObjectInstance> CreateImageList(int32_t) { return std::make_unique<ImageListObject>(); }

// The bitmap the last GetBitmap made: the runtime's own, released when the
// next one replaces it.
std::unique_ptr<TBitmap> gExtracted;

// The shared transfer pointer is cleared before the bitmap it may point at is freed; the other way
// round it would dangle. A transfer bitmap that came from elsewhere is left alone.
void ResetImageLists() {
  if (gExtracted && gObjects.picture.transferBitmap == gExtracted.get()) gObjects.picture.transferBitmap = nullptr;
  gExtracted.reset();
}

constexpr const char* kAddError = "Trying to add to ImageList: Invalid image size";
constexpr const char* kInsertError = "Trying to insert into ImageList: Invalid image size or index";
constexpr int kErrorDialog = 1, kOkButton = 4;

// Returns once the dialog is done and raises nothing, so the statement that called it ends
// normally with the list as the refused call left it.
void Refused(const char* text) { platform::ShowMessageDialog(text, kErrorDialog, kOkButton); }

// The picture operand of AddMasked / AddIcon: a file name is loaded into the
// transfer picture, a number leaves it as it is.
void PictureOperand(bool icon) {
  double n;
  std::string path;
  // A result of 1 means the expression was text and `path` holds it. For a number the evaluation
  // still matters, since it moves the code position past the operand.
  if (ExpressionEvaluator(n, path) != 1) return;
  if (icon) LoadIconFile(TransferIconObject(), path);
  else LoadBitmapFile(TransferBitmapObject(), path);
}

// Only the chosen transfer picture is touched. Bytes that do not load raise an error, while a
// picture that loads but does not fit the list only brings up the message of Refused.
void ResourceInto(bool icon, uint8_t number) {
  std::vector<uint8_t> bytes = ResourceBytes(number);
  if (icon ? !TransferIconObject().LoadFromMemory(bytes) : !TransferBitmapObject().LoadFromMemory(bytes))
    RaiseInvalidPicture(icon ? "Icon image" : "Bitmap image");
}

void AddBitmap(TImageList& l, TColor mask) {
  // A negative result is the refusal; the insert calls below report theirs as false instead.
  if (l.AddMasked(TransferBitmapObject(), mask) < 0) Refused(kAddError);
}
void AddIcon(TImageList& l) {
  if (l.AddIcon(TransferIconObject()) < 0) Refused(kAddError);
}
void InsertBitmap(TImageList& l, int32_t at, TColor mask) {
  if (!l.InsertMasked(at, TransferBitmapObject(), mask)) Refused(kInsertError);
}
void InsertIcon(TImageList& l, int32_t at) {
  if (!l.InsertIcon(at, TransferIconObject())) Refused(kInsertError);
}

// One operand after its separator.
int32_t NextRounded() {
  SkipSeparator();
  return ArgRounded();
}
// The number is a raw byte in the program code, not an expression, so it lies in 0..255 and must
// not be read with ArgRounded.
uint8_t NextResourceNumber() {
  SkipSeparator();
  return rt.code.U8();
}
void NextPicture(bool icon) {
  SkipSeparator();
  PictureOperand(icon);
}

// Keeps the low 32 bits and reads them as unsigned, so a handle with the top bit set stays
// positive: 0x80000010 gives 2147483664.
double Handle32(const void* p) { return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p))); }

}  // namespace

// A const at namespace scope is private to its source unless marked extern, and the family table
// in object_model.cpp needs its address.
extern const ObjectFamilyHooks kImageListHooks{.create = CreateImageList, .reset = ResetImageLists};

void ImageListWriteBkColor(const SelectorCall& c) { ListAt(c.index).SetBkColor(ArgRounded()); }
void ImageListWriteBlendColor(const SelectorCall& c) { ListAt(c.index).BlendColor = ArgRounded(); }
void ImageListWriteDrawingStyle(const SelectorCall& c) {
  // The operand is evaluated before the range test, so an ordinal outside the enumeration is still
  // consumed and the style stays as it was.
  const int32_t v = ArgRounded();
  if (v >= dsFocus && v <= dsTransparent) ListAt(c.index).DrawingStyle = static_cast<TDrawingStyle>(v);
}
void ImageListWriteHeight(const SelectorCall& c) { ListAt(c.index).SetHeight(ArgRounded()); }
void ImageListWriteWidth(const SelectorCall& c) { ListAt(c.index).SetWidth(ArgRounded()); }
void ImageListWriteImageType(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v == itImage || v == itMask) ListAt(c.index).ImageType = static_cast<TImageType>(v);
}
void ImageListWriteMasked(const SelectorCall& c) { ListAt(c.index).SetMasked(ArgNonzeroBoolean()); }
void ImageListWriteShareImages(const SelectorCall& c) { ListAt(c.index).ShareImages = ArgNonzeroBoolean(); }

// The operands of the add and insert rows each follow a separator, and a
// last separator closes them.
void ImageListWriteAddMaskedResource(const SelectorCall& c) {
  // Each read advances the shared code position, so the calls must keep the order of the operands:
  // resource number, mask colour, closing separator. The resource is loaded only after all of them
  // are read.
  const uint8_t number = NextResourceNumber();
  const TColor mask = NextRounded();
  SkipSeparator();
  ResourceInto(false, number);
  AddBitmap(ListAt(c.index), mask);
}

void ImageListWriteAddIconResource(const SelectorCall& c) {
  // An icon has no mask colour operand, so the closing separator follows the number directly.
  const uint8_t number = NextResourceNumber();
  SkipSeparator();
  ResourceInto(true, number);
  AddIcon(ListAt(c.index));
}

void ImageListWriteAddMasked(const SelectorCall& c) {
  // Here the file is loaded while its operand is read, before the mask expression is evaluated.
  // With a number as operand, whatever the transfer bitmap already holds is added.
  NextPicture(false);
  const TColor mask = NextRounded();
  SkipSeparator();
  AddBitmap(ListAt(c.index), mask);
}

void ImageListWriteAddIcon(const SelectorCall& c) {
  NextPicture(true);
  SkipSeparator();
  AddIcon(ListAt(c.index));
}

void ImageListWriteClear(const SelectorCall& c) {
  // Even without operands the statement carries one separator, which has to be skipped before the
  // next statement can be read.
  SkipSeparator();
  ListAt(c.index).Clear();
}

void ImageListWriteDelete(const SelectorCall& c) {
  const int32_t i = NextRounded();
  SkipSeparator();
  ListAt(c.index).Delete(i);
}

void ImageListWriteInsertMaskedResource(const SelectorCall& c) {
  // Insert rows put the position in front of the picture; reading the resource number first would
  // take bytes of the position expression for it.
  const int32_t at = NextRounded();
  const uint8_t number = NextResourceNumber();
  const TColor mask = NextRounded();
  SkipSeparator();
  ResourceInto(false, number);
  InsertBitmap(ListAt(c.index), at, mask);
}

void ImageListWriteInsertIconResource(const SelectorCall& c) {
  const int32_t at = NextRounded();
  const uint8_t number = NextResourceNumber();
  SkipSeparator();
  ResourceInto(true, number);
  InsertIcon(ListAt(c.index), at);
}

void ImageListWriteInsertMasked(const SelectorCall& c) {
  // Position, picture and mask are read in this order. The position is not checked here:
  // InsertMasked refuses it and the message appears.
  const int32_t at = NextRounded();
  NextPicture(false);
  const TColor mask = NextRounded();
  SkipSeparator();
  InsertBitmap(ListAt(c.index), at, mask);
}

void ImageListWriteInsertIcon(const SelectorCall& c) {
  const int32_t at = NextRounded();
  NextPicture(true);
  SkipSeparator();
  InsertIcon(ListAt(c.index), at);
}

void ImageListWriteHandle(const SelectorCall& c) {
  // Going through intptr_t widens the number with its sign, so in a 64-bit process -16 becomes
  // 0xFFFFFFFFFFFFFFF0. ImageListReadHandle gives back only the low 32 bits, unsigned.
  ListAt(c.index).SetHandle(reinterpret_cast<HIMAGELIST>(static_cast<intptr_t>(ArgRounded())));
}

void ImageListReadBkColor(const SelectorCall& c, Eval& e) { e.PushNum(ListAt(c.index).BkColor()); }
void ImageListReadBlendColor(const SelectorCall& c, Eval& e) { e.PushNum(ListAt(c.index).BlendColor); }
void ImageListReadCount(const SelectorCall& c, Eval& e) { e.PushNum(ListAt(c.index).Count()); }
void ImageListReadDrawingStyle(const SelectorCall& c, Eval& e) { e.PushNum(ListAt(c.index).DrawingStyle); }
void ImageListReadHeight(const SelectorCall& c, Eval& e) { e.PushNum(ListAt(c.index).Height()); }
void ImageListReadWidth(const SelectorCall& c, Eval& e) { e.PushNum(ListAt(c.index).Width()); }
void ImageListReadImageType(const SelectorCall& c, Eval& e) { e.PushNum(ListAt(c.index).ImageType); }
// Booleans reach the program as the numbers 1 and 0.
void ImageListReadMasked(const SelectorCall& c, Eval& e) { e.PushNum(ListAt(c.index).Masked() ? 1 : 0); }
void ImageListReadShareImages(const SelectorCall& c, Eval& e) { e.PushNum(ListAt(c.index).ShareImages ? 1 : 0); }

// A new bitmap of the runtime's replaces the transfer bitmap; the one it
// replaces is released only when it was the runtime's own. The read gives
// the index.
void ImageListReadGetBitmap(const SelectorCall& c, Eval& e) {
  const int32_t i = ArgRounded();
  gObjects.picture.pictureSourceType = kObjImageList;
  auto made = std::make_unique<TBitmap>();
  ListAt(c.index).GetBitmap(i, *made);
  // The transfer picture must switch to the new bitmap before gExtracted is assigned, because that
  // assignment frees the previous extraction, which may still be the transfer bitmap. Moving the
  // unique_ptr does not move the bitmap itself, so its address stays good.
  SetTransferBitmap(*made, false);
  gExtracted = std::move(made);
  e.PushNum(i);
}

// The image goes into the transfer icon; the read gives the index.
void ImageListReadGetIcon(const SelectorCall& c, Eval& e) {
  const int32_t i = ArgRounded();
  // The icon is written into the existing transfer icon, so unlike GetBitmap there is no new
  // object to own or release.
  ListAt(c.index).GetIcon(i, TransferIconObject());
  e.PushNum(i);
}

void ImageListReadHandle(const SelectorCall& c, Eval& e) { e.PushNum(Handle32(ListAt(c.index).Handle())); }

}  // namespace tailrun
