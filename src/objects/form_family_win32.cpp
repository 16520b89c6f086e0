// Forms (type 30): plain toolkit forms, each with its object's event slots
// and the bytes written, the form's own selectors, and the window-procedure
// hook that one form at a time carries.
#include <memory>
#include <vector>

#include "events/dispatchers.h"
#include "events/event_registers.h"
#include "events/run_handler.h"
#include "exec/resources.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/control_selectors.h"
#include "objects/form_family.h"
#include "objects/object_model.h"
#include "objects/picture_objects.h"
#include "objects/socket_layer.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {

// A toolkit form whose window procedure the program can hook. Once hooked,
// the runtime's procedure stands in front of the form's own for every
// window the form has from then on: a form freed by its close handler and
// shown again, or given a new style, makes a new window that is hooked too.
class THookableForm : public TForm {
 public:
  void Hook() {
    hooked_ = true;
    hookedWindow_ = Handle();
  }

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  // The messages of a window being made reach the form's own procedure.
  void CreateWnd() override {
    TForm::CreateWnd();
    if (hooked_) hookedWindow_ = handle_;
  }

 private:
  bool hooked_ = false;
  HWND hookedWindow_ = nullptr;
};

// A form: a hookable toolkit form, the event slots of its object, and what
// the program last wrote to the byte properties (a read gives that byte).
struct FormObject : ControlInstance {
  THookableForm form;
  uint8_t autoScrollByte = 0, keyPreviewByte = 0, tileModeByte = 0;

  const TComponent& Sender() const override { return form; }
  bool Connect(EventKind kind) override { return ConnectEvent(form, kind); }
  TControl& Control() override { return form; }
};

// The hooked form: the one whose hook handler every hooked form runs.
int32_t gHookedForm = 0;

FormObject& FormAt(int32_t index) { return InstanceAt<FormObject>(kObjForm, index); }
TForm& FormFor(const SelectorCall& c) { return FormAt(c.index).form; }
TCanvas& CanvasOf(const SelectorCall& c) { return FormAt(c.index).form.Canvas(); }

// The runtime's window procedure in front of a hooked form's own.
LRESULT THookableForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (!hooked_ || handle_ != hookedWindow_) return TForm::WndProc(msg, wp, lp);
  if (ClosingFlag) {
    // Nothing is passed on while a form closes. A paint message left
    // unanswered would come back at once, for ever: the window is
    // validated so that the queue can run dry.
    if (msg == WM_PAINT) ValidateRect(handle_, nullptr);
    return 0;
  }
  if (gHookedForm >= 0 && static_cast<size_t>(gHookedForm) < ObjectCount(kObjForm)) {
    int32_t handler = FormAt(gHookedForm).HookPosition;
    // An error in the handler is discarded (and reported); the message
    // goes on all the same.
    if (handler > 0)
      RunMessageHandler(handler, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), msg,
                        static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    if (!handle_) return 0;  // the handler freed the form's window
  }
  if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_MINIMIZE && !rt.isConsole) {
    Application().Minimize();
    return 0;
  }
  return TForm::WndProc(msg, wp, lp);
}

std::unique_ptr<ObjectInstance> CreateForm(int32_t index) {
  auto object = std::make_unique<FormObject>();
  TForm* form = &object->form;
  form->Tag = index;
  form->Canvas().Pen.Mode = pmCopy;
  form->Canvas().Pen.Style = psSolid;
  form->OnClick = DispatchClick;
  form->OnMouseDown = DispatchMouseDown;
  form->OnMouseMove = DispatchMouseMove;
  form->OnMouseUp = DispatchMouseUp;
  form->OnKeyDown = DispatchKeyDown;
  form->OnKeyPress = DispatchKeyPress;
  form->OnPaint = DispatchPaint;
  form->OnShow = DispatchShow;
  form->OnClose = DispatchClose;
  RegisterCanvasSource(kObjForm, [](int32_t i) -> TCanvas* { return &FormAt(i).form.Canvas(); });
  return object;
}

// The window a socket's notification goes to: that of the form with the
// index (made now if the form has none yet), 0 for an index that names no form.
uintptr_t FormWindowForSockets(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= ObjectCount(kObjForm)) return 0;
  return reinterpret_cast<uintptr_t>(FormAt(index).form.Handle());
}

void ResetFormHook() {
  gHookedForm = 0;
  SetFormWindowFinder(FormWindowForSockets);
}

// The pointer leads into the form object itself, so font selectors applied through it change the
// form directly.
TFont* FontOfForm(int32_t index) { return &FormAt(index).form.Font; }

// The sender is not needed: the hint text belongs to the application, and so does the one handler
// position it is dispatched to.
void OnHintEvent(TComponent*) { DispatchHint(Application().Hint()); }

// Skips one byte, then runs an MDI method.
void SkipAnd(const SelectorCall& c, void (TCustomForm::*method)()) {
  SkipSeparator();
  (FormFor(c).*method)();
}

// A list of border icons, each rounded to an element 0..7 of the set.
void BorderIconList(TForm& f, bool add) {
  for (uint8_t b = rt.code.U8(); b != kEndMark; b = rt.code.U8()) f.SetBorderIcon(ArgRounded(), add);
}

}  // namespace

extern const ObjectFamilyHooks kFormHooks{.create = CreateForm, .reset = ResetFormHook, .fontOf = FontOfForm};

TForm& FormOf(int32_t index) { return FormAt(index).form; }

// ---- writers ----

void FormWriteShow(const SelectorCall& c) { FormFor(c).Show(); }

// The statement goes on after its skipped byte once the modal loop returns.
void FormWriteShowModal(const SelectorCall& c) {
  SkipSeparator();
  const uint32_t resume = rt.code.pos;
  FormFor(c).ShowModal();
  rt.code.pos = resume;
}

void FormWriteIcon(const SelectorCall& c) { WriteIconOperand(FormFor(c).Icon); }

void FormWriteCenter(const SelectorCall& c) { FormFor(c).ScreenCenter(); }
void FormWriteClientHeight(const SelectorCall& c) { FormFor(c).SetClientHeight(ArgRounded()); }
void FormWriteClientWidth(const SelectorCall& c) { FormFor(c).SetClientWidth(ArgRounded()); }
void FormWriteClose(const SelectorCall& c) { FormFor(c).Close(); }

void FormWriteBorderStyle(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= 0 && v <= bsSizeToolWin) FormFor(c).SetBorderStyle(static_cast<TFormBorderStyle>(v));
}

void FormWriteFormStyle(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= 0 && v <= fsStayOnTop) FormFor(c).SetFormStyle(static_cast<TFormStyle>(v));
}

void FormWriteWindowState(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= 0 && v <= wsMaximized) FormFor(c).SetWindowState(static_cast<TWindowState>(v));
}

void FormWriteTileMode(const SelectorCall& c) {
  FormObject& object = FormAt(c.index);
  object.tileModeByte = static_cast<uint8_t>(ArgRounded());
  object.form.TileMode = object.tileModeByte ? tbVertical : tbHorizontal;
}

// The count is read-only: the value is discarded.
void FormWriteMDIChildCount(const SelectorCall&) { ArgNumber(); }
void FormWriteArrangeIcons(const SelectorCall& c) { SkipAnd(c, &TCustomForm::ArrangeIcons); }
void FormWriteCascade(const SelectorCall& c) { SkipAnd(c, &TCustomForm::Cascade); }
void FormWriteNext(const SelectorCall& c) { SkipAnd(c, &TCustomForm::Next); }
void FormWritePrevious(const SelectorCall& c) { SkipAnd(c, &TCustomForm::Previous); }
void FormWriteTile(const SelectorCall& c) { SkipAnd(c, &TCustomForm::Tile); }

// Kind, type and index of an object operand, consumed.
void FormWriteIgnoreObject(const SelectorCall&) {
  rt.code.U8();
  rt.code.U8();
  rt.code.I16();
}

void FormWriteIconResource(const SelectorCall& c) { LoadIconResource(FormFor(c).Icon, rt.code.U8()); }

void FormWriteModalResult(const SelectorCall& c) { FormFor(c).ModalResult = ArgRounded(); }

void FormWriteAutoScroll(const SelectorCall& c) {
  FormObject& object = FormAt(c.index);
  object.autoScrollByte = ArgRoundedBoolean();
  object.form.SetAutoScroll(object.autoScrollByte != 0);
}

void FormWriteHideTitleBar(const SelectorCall& c) { FormFor(c).HideTitleBar(); }
void FormWriteShowTitleBar(const SelectorCall& c) { FormFor(c).ShowTitleBar(); }
void FormWriteAddBorderIcons(const SelectorCall& c) { BorderIconList(FormFor(c), true); }
void FormWriteDelBorderIcons(const SelectorCall& c) { BorderIconList(FormFor(c), false); }

// Repaints now; a form's repaint ends the closing state.
void FormWriteRepaint(const SelectorCall& c) {
  FormFor(c).Repaint();
  ClosingFlag = false;
}

// The form becomes the hooked one; hooking it again changes nothing else.
void FormWriteWndProc(const SelectorCall& c) {
  ObjWriteWndProc(c);
  gHookedForm = c.index;
  FormAt(c.index).form.Hook();
}

void FormWriteTextOut(const SelectorCall& c) { CanvasTextOut(CanvasOf(c)); }
void FormWriteLine(const SelectorCall& c) { CanvasLine(CanvasOf(c)); }
void FormWriteFloodFill(const SelectorCall& c) { CanvasFloodFill(CanvasOf(c)); }
void FormWriteCircle(const SelectorCall& c) { CanvasCircle(CanvasOf(c)); }
void FormWriteFrameRect(const SelectorCall& c) { CanvasFrameRect(CanvasOf(c)); }
void FormWritePset(const SelectorCall& c) { CanvasPset(CanvasOf(c)); }  // Pset and the write of Pixel
void FormWriteFillRect(const SelectorCall& c) { CanvasFillRect(CanvasOf(c)); }
void FormWriteDraw(const SelectorCall& c) { CanvasDraw(CanvasOf(c)); }
void FormWriteCopyMode(const SelectorCall& c) { CanvasSetCopyMode(CanvasOf(c)); }
void FormWriteCopyRect(const SelectorCall& c) { CanvasCopyRect(CanvasOf(c)); }
void FormWriteStretchDraw(const SelectorCall& c) { CanvasStretchDraw(CanvasOf(c)); }
void FormWriteTextRect(const SelectorCall& c) { CanvasTextRect(CanvasOf(c)); }

void FormWriteKeyPreview(const SelectorCall& c) {
  FormObject& object = FormAt(c.index);
  object.keyPreviewByte = static_cast<uint8_t>(ArgRounded());
  object.form.KeyPreview = object.keyPreviewByte != 0;
}

// The application's hint handler, for every form.
void FormWriteOnHint(const SelectorCall&) {
  HintHandler = ReadHandlerPosition();
  Application().OnHint = OnHintEvent;
}

// ---- readers ----

void FormReadShowModal(const SelectorCall& c, Eval& e) { e.PushNum(FormFor(c).ShowModal()); }

void FormReadIcon(const SelectorCall& c, Eval& e) { e.PushNum(ReadIconToTransfer(FormFor(c).Icon)); }

void FormReadClientHeight(const SelectorCall& c, Eval& e) { e.PushNum(FormFor(c).ClientHeight()); }
void FormReadClientWidth(const SelectorCall& c, Eval& e) { e.PushNum(FormFor(c).ClientWidth()); }
void FormReadBorderStyle(const SelectorCall& c, Eval& e) { e.PushNum(FormFor(c).BorderStyle()); }
void FormReadFormStyle(const SelectorCall& c, Eval& e) { e.PushNum(FormFor(c).FormStyle()); }
void FormReadWindowState(const SelectorCall& c, Eval& e) { e.PushNum(FormFor(c).WindowState()); }
void FormReadTileMode(const SelectorCall& c, Eval& e) { e.PushNum(FormAt(c.index).tileModeByte); }
void FormReadMDIChildCount(const SelectorCall& c, Eval& e) { e.PushNum(FormFor(c).MDIChildCount()); }

// A form is visible while its window shows. The byte written holds while
// the form stays as that write left it: a form closed and shown again
// since reads the plain 1.
void FormReadVisible(const SelectorCall& c, Eval& e) {
  FormObject& object = FormAt(c.index);
  e.PushNum(object.visibleByte.Read(object.form.Showing(), object.form.VisibleChanges()));
}

void FormReadAutoScroll(const SelectorCall& c, Eval& e) {
  FormObject& object = FormAt(c.index);
  e.PushNum(RoundedBooleanRead(object.form.AutoScroll(), object.autoScrollByte));
}

void FormReadPixel(const SelectorCall& c, Eval& e) { CanvasReadPixel(CanvasOf(c), e); }
void FormReadCopyMode(const SelectorCall& c, Eval& e) { CanvasReadCopyMode(CanvasOf(c), e); }
void FormReadTextHeight(const SelectorCall& c, Eval& e) { CanvasReadTextHeight(CanvasOf(c), e); }
void FormReadTextWidth(const SelectorCall& c, Eval& e) { CanvasReadTextWidth(CanvasOf(c), e); }
void FormReadKeyPreview(const SelectorCall& c, Eval& e) { e.PushNum(FormAt(c.index).keyPreviewByte); }

}  // namespace tailrun
