// Forms (type 30): plain toolkit forms, a parallel list of event records
// with the handler positions, the selectors of the writer and the reader,
// and the window-procedure hook that one form at a time carries.
#include <memory>
#include <vector>

#include "events/dispatchers.h"
#include "events/event_registers.h"
#include "events/run_handler.h"
#include "exec/resources.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/font_family.h"
#include "objects/form_family.h"
#include "objects/object_model.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/forms.h"

namespace tailrun {


namespace {

struct FormEventRecord {
  int32_t OnClick = 0, OnResize = 0, OnClose = 0, OnMouseDown = 0, WndProc = 0, OnKeyPress = 0, OnShow = 0,
          OnKeyDown = 0, OnKeyUp = 0, OnPaint = 0, OnMouseUp = 0, OnMouseMove = 0;
};

// What the program last wrote to the rounded-Boolean and byte properties:
// a read gives that byte back while the property holds.
struct WrittenBytes {
  uint8_t enabled = 1, visible = 1, showHint = 1, autoScroll = 1, keyPreview = 0, tileMode = 0;
};

// A form: a plain toolkit form, its event record and the bytes written.
struct FormObject : ObjectInstance {
  TForm form;
  FormEventRecord events;
  WrittenBytes written;
};

// The hooked form and the procedure its window had before.
int32_t gHookedForm = 0;
WNDPROC gRememberedProc = nullptr;

FormObject& FormAt(int32_t index) { return InstanceAt<FormObject>(kObjForm, index); }

int32_t Number() { return Round32(EvalNumber()); }
uint8_t RoundedBoolean() { return static_cast<uint8_t>(Round32(EvalNumber()) & 0xFF); }
int32_t Handler() { return rt.code.I32(); }
double BooleanRead(bool value, uint8_t written) { return value ? (written ? written : 1) : 0; }

// The handler position a form holds for an event (0 for none, and for a
// sender that is not one of the program's forms).
int32_t FormLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* form = dynamic_cast<TForm*>(sender);
  if (!form || form->Tag < 0 || static_cast<size_t>(form->Tag) >= ObjectCount(kObjForm)) return 0;
  FormObject& object = FormAt(form->Tag);
  if (&object.form != form) return 0;
  index = form->Tag;
  const FormEventRecord& r = object.events;
  switch (event) {
    case EventKind::Click: return r.OnClick;
    case EventKind::Resize: return r.OnResize;
    case EventKind::Close: return r.OnClose;
    case EventKind::MouseDown: return r.OnMouseDown;
    case EventKind::MouseMove: return r.OnMouseMove;
    case EventKind::MouseUp: return r.OnMouseUp;
    case EventKind::KeyPress: return r.OnKeyPress;
    case EventKind::KeyDown: return r.OnKeyDown;
    case EventKind::KeyUp: return r.OnKeyUp;
    case EventKind::Show: return r.OnShow;
    case EventKind::Paint: return r.OnPaint;
    default: return 0;
  }
}

// The runtime's window procedure of the hooked form.
LRESULT CALLBACK HookProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (ClosingFlag) {
    // Nothing is passed on while a form closes. A paint message left
    // unanswered would come back at once, for ever: the window is
    // validated so that the queue can run dry.
    if (msg == WM_PAINT) ValidateRect(window, nullptr);
    return 0;
  }
  if (gHookedForm >= 0 && static_cast<size_t>(gHookedForm) < ObjectCount(kObjForm)) {
    int32_t handler = FormAt(gHookedForm).events.WndProc;
    // An error in the handler is discarded (and reported); the message
    // goes on all the same.
    if (handler > 0)
      RunMessageHandler(handler, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)), msg,
                        static_cast<int32_t>(wp), static_cast<int32_t>(lp));
  }
  if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_MINIMIZE && !rt.isConsole) {
    Application().Minimize();
    return 0;
  }
  return CallWindowProcA(gRememberedProc ? gRememberedProc : DefWindowProcA, window, msg, wp, lp);
}

void HookWindowProcedure(int32_t index) {
  gHookedForm = index;
  HWND window = FormAt(index).form.Handle();
  if (!window) return;
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (current == HookProc) return;  // hooked already: keep the procedure remembered first
  gRememberedProc = current;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc));
}

void HideTitleBar(TForm& f) {
  TFormBorderStyle bs = f.BorderStyle();
  if (bs == bsNone) return;
  HWND window = f.Handle();
  if (!window) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  if ((style & WS_CAPTION) != WS_CAPTION) return;
  if (bs == bsSingle || bs == bsSizeable)
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>((style & ~WS_CAPTION) | WS_BORDER));
  else if (bs == bsDialog)
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>((style & ~WS_CAPTION) | WS_DLGFRAME | DS_MODALFRAME));
  f.SetHeight(f.Height() - GetSystemMetrics(SM_CYCAPTION));
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  f.Repaint();
}

void ShowTitleBar(TForm& f) {
  TFormBorderStyle bs = f.BorderStyle();
  if (bs == bsNone) return;
  HWND window = f.Handle();
  if (!window) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  if ((style & WS_CAPTION) == WS_CAPTION) return;
  if (bs == bsSingle || bs == bsSizeable)
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style | WS_CAPTION));
  else if (bs == bsDialog)
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style | WS_CAPTION | DS_MODALFRAME));
  f.SetHeight(f.Height() + GetSystemMetrics(SM_CYCAPTION));
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  f.Repaint();
}

// A list of border icons, each rounded to an element 0..7 of the set.
void BorderIconList(TForm& f, bool add) {
  for (uint8_t b = rt.code.U8(); b != kEndMark; b = rt.code.U8()) {
    int32_t e = Number();
    if (e < 0 || e > 7) continue;
    uint8_t bit = static_cast<uint8_t>(1u << e);
    f.SetBorderIcons(add ? (f.BorderIcons() | bit) : (f.BorderIcons() & ~bit));
  }
}

void LoadIconResource(TForm& f) {
  uint8_t number = rt.code.U8();
  std::vector<uint8_t> bytes = CopyResourceAt(ResourcePosition(number));  // the position stays
  f.Icon.LoadFromMemory(bytes);
}

void OnHintEvent(TComponent*) { DispatchHint(Application().Hint()); }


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
  RegisterHandlerLookup(kObjForm, FormLookup);
  RegisterCanvasSource(kObjForm, [](int32_t i) -> TCanvas* { return &FormAt(i).form.Canvas(); });
  return object;
}

void ResetFormHook() {
  gHookedForm = 0;
  gRememberedProc = nullptr;
}

TFont* FontOfForm(int32_t index) { return &FormAt(index).form.Font; }

}  // namespace

extern const ObjectFamilyHooks kFormHooks{.create = CreateForm, .reset = ResetFormHook, .fontOf = FontOfForm};

TForm& FormOf(int32_t index) { return FormAt(index).form; }

void FormWriteSelector(const SelectorCall& c) {
  const int32_t index = c.index;
  FormObject& object = FormAt(index);
  TForm& f = object.form;
  FormEventRecord& ev = object.events;
  WrittenBytes& written = object.written;
  TCanvas& canvas = f.Canvas();
  switch (c.selector) {
    case 0: f.SetCaption(EvalText()); break;
    case 1: f.SetLeft(Number()); break;
    case 2: f.SetHeight(Number()); break;
    case 3: f.Show(); break;
    case 4: {
      rt.code.U8();
      const uint32_t resume = rt.code.pos;
      f.ShowModal();
      rt.code.pos = resume;
      break;
    }
    case 5: f.SetTop(Number()); break;
    case 6: f.SetWidth(Number()); break;
    case 7: {
      double n;
      std::string path;
      if (ExpressionEvaluator(n, path) == 1) {
        if (!f.Icon.LoadFromFile(path)) RaiseInOut(2, "Cannot open file \"" + path + "\"");
      } else {
        f.Icon.Assign(TransferIconObject());
      }
      break;
    }
    case 8:
      f.Position = poScreenCenter;
      if (f.HandleAllocated() && IsWindowVisible(f.Handle())) {
        int x = (GetSystemMetrics(SM_CXSCREEN) - f.Width()) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - f.Height()) / 2;
        f.SetBounds(x, y, f.Width(), f.Height());
      }
      break;
    case 9: ev.OnResize = Handler(); f.OnResize = DispatchResize; break;
    case 10: f.SetClientHeight(Number()); break;
    case 11: f.SetClientWidth(Number()); break;
    case 12: f.Close(); break;
    case 13: f.SetColor(Number()); break;
    case 14: CanvasTextOut(canvas); break;
    case 15: CanvasLine(canvas); break;
    case 16: ev.OnClick = Handler(); break;
    case 17: {
      int32_t v = Number();
      if (v >= 0 && v <= bsSizeToolWin) f.SetBorderStyle(static_cast<TFormBorderStyle>(v));
      break;
    }
    case 18: {
      int32_t v = Number();
      if (v >= 0 && v <= fsStayOnTop) f.SetFormStyle(static_cast<TFormStyle>(v));
      break;
    }
    case 19: {
      int32_t v = Number();
      if (v >= 0 && v <= wsMaximized) f.SetWindowState(static_cast<TWindowState>(v));
      break;
    }
    case 20:
      written.tileMode = static_cast<uint8_t>(Number());
      f.TileMode = written.tileMode ? tbVertical : tbHorizontal;
      break;
    case 21: EvalNumber(); break;  // read-only: the value is discarded
    case 22: rt.code.U8(); f.ArrangeIcons(); break;
    case 23: rt.code.U8(); f.Cascade(); break;
    case 24: rt.code.U8(); f.Next(); break;
    case 25: rt.code.U8(); f.Previous(); break;
    case 26: rt.code.U8(); f.Tile(); break;
    case 27: ev.OnClose = Handler(); break;
    case 28: rt.code.U8(); rt.code.U8(); rt.code.I16(); break;
    case 29: ev.OnKeyPress = Handler(); break;
    case 30: ev.OnShow = Handler(); break;
    case 31: LoadIconResource(f); break;
    case 32: ev.OnKeyDown = Handler(); break;
    case 33: f.ModalResult = Number(); break;
    case 34: ev.OnMouseDown = Handler(); break;
    case 35: ev.OnMouseMove = Handler(); break;
    case 36: ev.OnMouseUp = Handler(); break;
    case 37: written.enabled = RoundedBoolean(); f.SetEnabled(written.enabled != 0); break;
    case 38: written.visible = RoundedBoolean(); f.SetVisible(written.visible != 0); break;
    case 39:
      written.showHint = RoundedBoolean();
      f.ShowHint = written.showHint != 0;
      f.ParentShowHint = false;
      break;
    case 40: f.Hint = EvalText(); break;
    case 41: f.PopupMenu = ReadPopupMenuOperand(); break;
    case 42: f.Cursor = static_cast<int16_t>(Number()); break;
    case 43: written.autoScroll = RoundedBoolean(); f.SetAutoScroll(written.autoScroll != 0); break;
    case 44: HideTitleBar(f); break;
    case 45: ShowTitleBar(f); break;
    case 46: BorderIconList(f, true); break;
    case 47: BorderIconList(f, false); break;
    case 48: ev.OnPaint = Handler(); break;
    case 49:
      f.Repaint();
      ClosingFlag = false;
      break;
    case 51:
      ev.WndProc = Handler();
      HookWindowProcedure(index);
      break;
    case 52: CanvasFloodFill(canvas); break;
    case 53: CanvasCircle(canvas); break;
    case 54: CanvasFrameRect(canvas); break;
    case 55: CanvasPset(canvas); break;
    case 56: CanvasPset(canvas); break;
    case 57: CanvasFillRect(canvas); break;
    case 58: CanvasDraw(canvas); break;
    case 59: CanvasSetCopyMode(canvas); break;
    case 60: CanvasCopyRect(canvas); break;
    case 61: ev.OnKeyUp = Handler(); f.OnKeyUp = DispatchKeyUp; break;
    case 62: CanvasStretchDraw(canvas); break;
    case 63: CanvasTextRect(canvas); break;
    case 66: written.keyPreview = static_cast<uint8_t>(Number()); f.KeyPreview = written.keyPreview != 0; break;
    case 67:
      HintHandler = Handler();
      Application().OnHint = OnHintEvent;
      break;
    case 68:
      if (TFont* font = ReadFontOperand()) f.Font.Assign(*font);
      break;
    default: break;
  }
}

void FormReadSelector(const SelectorCall& c, Eval& e) {
  FormObject& object = FormAt(c.index);
  TForm& f = object.form;
  const WrittenBytes& written = object.written;
  TCanvas& canvas = f.Canvas();
  switch (c.selector) {
    case 0: e.PushStr(f.Caption()); break;
    case 1: e.PushNum(f.Left()); break;
    case 2: e.PushNum(f.Height()); break;
    case 4: e.PushNum(f.ShowModal()); break;
    case 5: e.PushNum(f.Top()); break;
    case 6: e.PushNum(f.Width()); break;
    case 7:
      SetTransferIcon(f.Icon);
      e.PushNum(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f.Icon.Handle()))));
      break;
    case 10: e.PushNum(f.ClientHeight()); break;
    case 11: e.PushNum(f.ClientWidth()); break;
    case 13: e.PushNum(f.Color()); break;
    case 17: e.PushNum(f.BorderStyle()); break;
    case 18: e.PushNum(f.FormStyle()); break;
    case 19: e.PushNum(f.WindowState()); break;
    case 20: e.PushNum(written.tileMode); break;
    case 21: e.PushNum(f.MDIChildCount()); break;
    case 37: e.PushNum(BooleanRead(f.Enabled(), written.enabled)); break;
    case 38: e.PushNum(BooleanRead(f.HandleAllocated() && IsWindowVisible(f.Handle()), written.visible)); break;
    case 39: e.PushNum(BooleanRead(f.ShowHint, written.showHint)); break;
    case 40: e.PushStr(f.Hint); break;
    case 42: e.PushNum(f.Cursor); break;
    case 43: e.PushNum(BooleanRead(f.AutoScroll(), written.autoScroll)); break;
    case 50: e.PushNum(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f.Handle())))); break;
    case 56: CanvasReadPixel(canvas, e); break;
    case 59: CanvasReadCopyMode(canvas, e); break;
    case 64: CanvasReadTextHeight(canvas, e); break;
    case 65: CanvasReadTextWidth(canvas, e); break;
    case 66: e.PushNum(written.keyPreview); break;
    default: break;
  }
}

}  // namespace tailrun
