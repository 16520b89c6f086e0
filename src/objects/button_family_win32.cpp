// Glyph buttons (type 32): TBitBtn with ten handler slots and the message
// hook (the button's window handle first).
#include <memory>

#include "events/dispatchers.h"
#include "exec/resources.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/buttons.h"

namespace tailrun {

namespace {

// Control and program object are one instance, so an event's sender can be cast straight back to
// it. A slot holds the handler position read from the code; 0 is also what ButtonLookup returns
// when it finds no handler.
class TBitBtns : public TBitBtn, public ObjectInstance {
 public:
  int32_t WndProcSlot = 0, OnClickSlot = 0, OnStartDragSlot = 0, OnEndDragSlot = 0, OnMouseDownSlot = 0,
          OnMouseUpSlot = 0, OnMouseMoveSlot = 0, OnKeyDownSlot = 0, OnKeyUpSlot = 0, OnKeyPressSlot = 0;
  // These keep the written bytes for reading back, since the toolkit's own properties only tell on
  // from off.
  uint8_t cancelByte = 0, defaultByte = 0;

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // The hook runs before the button's own processing. Its result is not used, and the message
    // then goes on to TBitBtn. Handle and parameters are narrowed to 32 bits for it.
    MessageHook(WndProcSlot, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), msg,
                static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    return TBitBtn::WndProc(msg, wp, lp);
  }
};

TBitBtns& ButtonAt(int32_t index) { return InstanceAt<TBitBtns>(kObjButton, index); }

int32_t ButtonLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* b = dynamic_cast<TBitBtns*>(sender);
  // The tag must be a valid index and the table entry there must be this very button. With three
  // buttons a tag of 3 gives 0. The range is tested first so that ButtonAt gets only an existing
  // index.
  if (!b || b->Tag < 0 || static_cast<size_t>(b->Tag) >= ObjectCount(kObjButton) || &ButtonAt(b->Tag) != b) return 0;
  index = b->Tag;
  switch (event) {
    case EventKind::Click: return b->OnClickSlot;
    case EventKind::StartDrag: return b->OnStartDragSlot;
    case EventKind::EndDrag: return b->OnEndDragSlot;
    case EventKind::MouseDown: return b->OnMouseDownSlot;
    case EventKind::MouseUp: return b->OnMouseUpSlot;
    case EventKind::MouseMove: return b->OnMouseMoveSlot;
    case EventKind::KeyDown: return b->OnKeyDownSlot;
    case EventKind::KeyUp: return b->OnKeyUpSlot;
    case EventKind::KeyPress: return b->OnKeyPressSlot;
    default: return 0;
  }
}

std::unique_ptr<ObjectInstance> CreateButton(int32_t index) {
  auto b = std::make_unique<TBitBtns>();
  // The tag is the object index by which ButtonLookup finds the button again. Key events are left
  // unconnected here; selectors 34 to 36 connect them when a handler is assigned.
  b->Tag = index;
  b->OnClick = DispatchClick;
  b->OnStartDrag = DispatchStartDrag;
  b->OnEndDrag = DispatchEndDrag;
  b->OnMouseDown = DispatchMouseDown;
  b->OnMouseMove = DispatchMouseMove;
  b->OnMouseUp = DispatchMouseUp;
  RegisterHandlerLookup(kObjButton, ButtonLookup);
  return b;
}

TFont* FontOfButton(int32_t index) { return &ButtonAt(index).Font; }

// The glyph takes the picture the transfer registers select.
void AssignGlyph(TBitBtns& b) {
  TGraphic* picture = nullptr;
  uint8_t type = PictureSourceTypeNow();
  // Other source types, and types without a registered picture, fall through to the transfer
  // bitmap. That is how the glyph of another button arrives, because reading selector 22 points
  // the transfer bitmap at it.
  if (type == kObjBitmap || type == kObjImage) picture = PictureOfSource(type, PictureSourceIndexNow());
  if (!picture) picture = &TransferBitmapObject();
  if (auto* bitmap = dynamic_cast<TBitmap*>(picture)) {
    // After a button's own glyph has been read, the transfer bitmap can be this same Glyph;
    // copying it onto itself is skipped.
    if (bitmap != &b.Glyph) b.Glyph.Assign(*bitmap);
  } else {
    // A graphic that is not a bitmap has to be painted into the glyph, which first takes its size.
    // An empty one still sets the size but draws nothing.
    b.Glyph.SetSize(picture->Width(), picture->Height());
    if (!picture->Empty()) picture->Draw(b.Glyph.Canvas(), TRect{0, 0, picture->Width(), picture->Height()});
  }
  // Glyph is altered directly, so the button has to be told. The file and resource loads below do
  // the same.
  b.GlyphChanged();
}

}  // namespace

extern const ObjectFamilyHooks kButtonHooks{.create = CreateButton, .fontOf = FontOfButton};

void ButtonWriteSelector(const SelectorCall& c) {
  TBitBtns& b = ButtonAt(c.index);
  switch (c.selector) {
    case 0: b.SetCaption(ArgText()); b.Invalidate(); break;
    case 1: b.SetLeft(ArgRounded()); break;
    case 2: b.SetHeight(ArgRounded()); break;
    case 3: b.OnClickSlot = ReadHandlerPosition(); break;
    case 4: b.SetParent(ReadContainerOperand()); break;
    case 5: b.SetTop(ArgRounded()); break;
    case 6: b.SetWidth(ArgRounded()); break;
    case 7:
      if (TFont* font = ReadFontOperand()) b.Font.Assign(*font);
      break;
    // Automatic drag mode lets a mouse press begin the drag, which is what makes the start handler
    // reachable without further calls.
    case 8: b.OnStartDragSlot = ReadHandlerPosition(); b.DragMode = dmAutomatic; break;
    case 9: b.OnEndDragSlot = ReadHandlerPosition(); break;
    case 10: b.OnMouseDownSlot = ReadHandlerPosition(); break;
    case 11: SkipSeparator(); b.StartMove(); break;
    case 12: b.SetEnabled(ArgNonzeroBoolean()); break;
    case 13: b.SetVisible(ArgNonzeroBoolean()); break;
    case 14: b.ModalResult = Trunc32(ArgNumber()); break;
    // Detached from the parent's setting, so that the value written here is the one that counts.
    case 15: b.ShowHint = ArgNonzeroBoolean(); b.ParentShowHint = false; break;
    case 16: b.Hint = ArgText(); break;
    case 17: b.SetTabOrder(ArgRounded()); break;
    case 18: {
      int32_t v = ArgRounded();
      // The operand is read before the range test, so a number outside the enumeration is ignored
      // without disturbing the code that follows.
      if (v >= bkCustom && v <= bkAll) {
        b.SetKind(static_cast<TBitBtnKind>(v));
        // A kind can switch on Cancel or Default by itself; the stored byte then becomes 1, so
        // that reading selector 28 or 29 shows it.
        b.cancelByte = b.Cancel ? 1 : b.cancelByte;
        b.defaultByte = b.Default() ? 1 : b.defaultByte;
      }
      break;
    }
    case 19: b.SetSpacing(ArgRounded()); break;
    case 20: {
      int32_t v = ArgRounded();
      if (v >= blGlyphLeft && v <= blGlyphBottom) b.SetLayout(static_cast<TButtonLayout>(v));
      break;
    }
    case 21: b.SetNumGlyphs(ArgRounded()); break;
    case 22: {
      double n;
      std::string path;
      // A text result names a file. With any other result the expression has done its work by
      // setting the picture registers, which AssignGlyph reads.
      if (ExpressionEvaluator(n, path) == 1) {
        if (!b.Glyph.LoadFromFile(path)) RaiseInOut(2, "Cannot open file \"" + path + "\"");
        b.GlyphChanged();
      } else {
        AssignGlyph(b);
      }
      break;
    }
    case 23: {
      uint8_t number = rt.code.U8();
      std::vector<uint8_t> bytes = CopyResourceAt(ResourcePosition(number));  // the position stays
      b.Glyph.LoadFromMemory(bytes);
      b.GlyphChanged();
      break;
    }
    case 24: b.OnMouseMoveSlot = ReadHandlerPosition(); break;
    case 25: b.OnMouseUpSlot = ReadHandlerPosition(); break;
    case 26: b.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 27: b.PopupMenu = ReadPopupMenuOperand(); break;
    // The byte is kept as written: 2 reads back as 2 and turns Cancel on, while 256 narrows to 0
    // and turns it off.
    case 28: b.cancelByte = static_cast<uint8_t>(ArgRounded()); b.Cancel = b.cancelByte != 0; break;
    case 29: b.defaultByte = ArgRoundedBoolean(); b.SetDefault(b.defaultByte != 0); break;
    case 31: b.WndProcSlot = ReadHandlerPosition(); break;
    case 32: {
      int32_t v = ArgRounded();
      if (v >= alNone && v <= alClient) b.SetAlign(static_cast<TAlign>(v));
      break;
    }
    case 33: b.SetColor(ArgRounded()); break;
    // The slot is filled before the event is connected, so the dispatcher finds a handler from the
    // first key on.
    case 34: b.OnKeyDownSlot = ReadHandlerPosition(); b.OnKeyDown = DispatchKeyDown; break;
    case 35: b.OnKeyPressSlot = ReadHandlerPosition(); b.OnKeyPress = DispatchKeyPress; break;
    case 36: b.OnKeyUpSlot = ReadHandlerPosition(); b.OnKeyUp = DispatchKeyUp; break;
    default: break;
  }
}

void ButtonReadSelector(const SelectorCall& c, Eval& e) {
  TBitBtns& b = ButtonAt(c.index);
  switch (c.selector) {
    case 0: e.PushStr(b.Caption()); break;
    case 1: e.PushNum(b.Left()); break;
    case 2: e.PushNum(b.Height()); break;
    case 5: e.PushNum(b.Top()); break;
    case 6: e.PushNum(b.Width()); break;
    case 12: e.PushNum(b.Enabled() ? 1 : 0); break;
    case 13: e.PushNum(b.Visible() ? 1 : 0); break;
    case 14: e.PushNum(b.ModalResult); break;
    case 15: e.PushNum(b.ShowHint ? 1 : 0); break;
    case 16: e.PushStr(b.Hint); break;
    case 17: e.PushNum(static_cast<int16_t>(b.TabOrder())); break;
    case 18: e.PushNum(b.Kind()); break;
    case 19: e.PushNum(b.Spacing()); break;
    case 20: e.PushNum(b.Layout()); break;
    // Only the low seven bits are reported: 130 would read as 2.
    case 21: e.PushNum(b.NumGlyphs() & 0x7F); break;
    case 22:
      gObjects.picture.pictureSourceType = kObjButton;
      gObjects.picture.pictureSourceIndex = static_cast<int16_t>(c.index);
      // No picture source is registered for buttons in this family, so the glyph itself becomes
      // the transfer bitmap. Marking it as a glyph stops Rotate from resizing it.
      SetTransferBitmap(b.Glyph, true);
      e.PushNum(0);
      break;
    case 26: e.PushNum(b.Cursor); break;
    case 28: e.PushNum(b.cancelByte); break;
    case 29: e.PushNum(b.defaultByte); break;
    case 30: e.PushNum(HandleNumber(b.Handle())); break;
    case 32: e.PushNum(b.Align()); break;
    case 33: e.PushNum(b.Color()); break;
    default: break;
  }
}

}  // namespace tailrun
