#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "toolkit/forms.h"
#include "toolkit/menus.h"

namespace tailrun {

namespace {
// The function-local static is built on first use, so a form constructed during the static
// initialisation of another source file still finds a ready list.
std::vector<TCustomForm*>& FormList() {
  static std::vector<TCustomForm*> forms;
  return forms;
}

// The frame of a top-level form with the given parameters (its menu bar
// included) around a client area of w x h.
SIZE FrameFor(const TCreateParams& p, int w, int h) {
  RECT r{0, 0, w, h};
  AdjustWindowRectEx(&r, p.style, p.id != nullptr && !(p.style & WS_CHILD), p.exStyle);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Picks the first form in creation order that is an MDI frame and already has its client window; a
// frame without a window is passed over, as it could not be a parent yet.
TCustomForm* ActiveMDIForm() {
  for (TCustomForm* f : FormList())
    if (f->FormStyle() == fsMDIForm && f->ClientHandle()) return f;
  return nullptr;
}
}  // namespace

const std::vector<TCustomForm*>& TCustomForm::Forms() { return FormList(); }

TCustomForm::TCustomForm() : canvas_(new TControlCanvas(*this)) {
  visible_ = false;
  width_ = 320;
  height_ = 240;
  color_ = clBtnFace;
  canvas_->Font.Assign(Font);
  // Before the window exists an icon change has nowhere to go. CreateWnd calls this same handler
  // later to deliver an icon that was set early.
  Icon.OnChange = [this] {
    if (!handle_) return;
    SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon.Handle()));
    SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon.Handle()));
  };
  FormList().push_back(this);
}

TCustomForm::~TCustomForm() {
  auto& list = FormList();
  // The list holds plain pointers, so a form must leave it here or the MDI searches would follow a
  // dangling one.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  delete canvas_;
}

void TCustomForm::CreateParams(TCreateParams& p) {
  p.className = "TForm";
  p.classStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  p.caption = caption_;
  p.x = left_, p.y = top_, p.width = width_, p.height = height_;
  p.style = WS_CLIPCHILDREN;
  p.exStyle = 0;
  // borderIcons_ is a set with one bit per enum value, hence the shifts.
  const bool sysMenu = borderIcons_ & (1u << biSystemMenu);
  switch (borderStyle_) {
    case bsNone: p.style |= WS_POPUP; break;
    case bsSingle: p.style |= WS_CAPTION; break;
    case bsSizeable: p.style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: p.style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME; p.exStyle |= WS_EX_DLGMODALFRAME; break;
    case bsToolWindow: p.style |= WS_CAPTION; p.exStyle |= WS_EX_TOOLWINDOW; break;
    case bsSizeToolWin: p.style |= WS_CAPTION | WS_THICKFRAME; p.exStyle |= WS_EX_TOOLWINDOW; break;
  }
  // The caption buttons depend on the system menu, so without it the other icons are ignored.
  // Minimize and maximize boxes go only to the two ordinary captioned styles, and Windows shows no
  // help button beside them, which is why minMax is checked.
  if (borderStyle_ != bsNone && sysMenu) {
    p.style |= WS_SYSMENU;
    if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) {
      if (borderIcons_ & (1u << biMinimize)) p.style |= WS_MINIMIZEBOX;
      if (borderIcons_ & (1u << biMaximize)) p.style |= WS_MAXIMIZEBOX;
    }
    bool minMax = p.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    if ((borderIcons_ & (1u << biHelp)) && (!minMax || borderStyle_ == bsDialog)) p.exStyle |= WS_EX_CONTEXTHELP;
  }
  if (formStyle_ == fsStayOnTop) p.exStyle |= WS_EX_TOPMOST;
  if (formStyle_ == fsMDIChild) {
    // Without a usable frame the child style is not applied, and the form becomes an ordinary
    // top-level window. With one, WS_POPUP must go because it excludes WS_CHILD, and the parent is
    // the frame's client window, not the frame.
    if (TCustomForm* frame = ActiveMDIForm(); frame && frame != this) {
      p.exStyle |= WS_EX_MDICHILD;
      p.style |= WS_CHILD;
      p.style &= ~WS_POPUP;
      p.parent = frame->ClientHandle();
    }
  }
  // Top-level forms are owned by the application's window, as dialogs are:
  // closing one gives the activation back inside the application.
  if (!(p.style & WS_CHILD)) p.parent = Application().Handle();
  // The menu handle travels in the id field because CreateWindowEx has one argument for both: a
  // menu for a top-level window, a numeric id for a child.
  if (menu_ && !(p.style & WS_CHILD)) p.id = menu_->Handle();
  if (visible_) p.style |= WS_VISIBLE;
  if (!enabled_) p.style |= WS_DISABLED;
}

void TCustomForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  // A child window cannot carry a menu bar, so for an MDI child the menu is only remembered.
  if (handle_ && !(GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD)) ::SetMenu(handle_, menu ? menu->Handle() : nullptr);
}

void TCustomForm::CreateWnd() {
  // The frame's own window must already exist here, since the MDI client is created as its child
  // and sized to its client area. The number in ccs is the id of the first MDI child window; later
  // ones count up from it.
  if (formStyle_ == fsMDIForm) {
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    RECT r;
    GetClientRect(handle_, &r);
    mdiClient_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                 WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, r.right,
                                 r.bottom, handle_, nullptr, GetModuleHandleA(nullptr), &ccs);
  }
  // The form's own icon wins. The application's icon is sent only if the form has none and the
  // application's was changed.
  if (Icon.Handle()) {
    Icon.OnChange();
  } else if (Application().IconChanged) {
    SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Application().Icon.Handle()));
    SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Application().Icon.Handle()));
  }
  TWinControl::CreateWnd();
  UpdateBoundsFromWindow();
}

// MDI frames and MDI children each need their own default procedure for activation, menus and
// maximizing. The child test reads the live window style, not formStyle_, because an fsMDIChild
// form created without a frame is a plain top-level window.
LRESULT TCustomForm::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
  if (formStyle_ == fsMDIForm && mdiClient_) return DefFrameProcA(handle_, mdiClient_, msg, wp, lp);
  if (GetWindowLongA(handle_, GWL_EXSTYLE) & WS_EX_MDICHILD) return DefMDIChildProcA(handle_, msg, wp, lp);
  return TWinControl::DefaultHandler(msg, wp, lp);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// The canvas borrows the paint DC only while Paint runs. Detaching it afterwards keeps later
// drawing from using a DC that is no longer valid.
void TCustomForm::PaintWindow(HDC dc) {
  canvas_->SetHandle(dc);
  Paint();
  canvas_->SetHandle(nullptr);
}

void TCustomForm::FontChanged() {
  TWinControl::FontChanged();
  canvas_->Font.Assign(Font);
}

LRESULT TCustomForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_COMMAND:
      // A menu choice arrives with lp 0 and a zero high word; a control's notification carries the
      // control's handle in lp. Ids that no menu item claims go on to the inherited handler, and
      // from there an MDI frame's default procedure can see them.
      if (lp == 0 && HIWORD(wp) == 0 && TMenuItem::DispatchCommand(LOWORD(wp))) return 0;
      break;
    case WM_DESTROY:
      if (menu_) ::SetMenu(handle_, nullptr);  // the menu bar outlives the window
      // The client window dies with the frame. Clearing the handle makes DefaultHandler,
      // MDIChildCount and the arranging methods stop using it.
      if (mdiClient_) mdiClient_ = nullptr;
      break;
    case WM_SIZE: {
      LRESULT r = TWinControl::WndProc(msg, wp, lp);
      UpdateScrollRange();
      return r;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // lp is 0 for the form's own scroll bars, while a scroll bar control passes its handle and
      // is left to the inherited handler.
      if (lp == 0 && autoScroll_) {
        int bar = msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(handle_, bar, &si);
        int pos = si.nPos;
        switch (LOWORD(wp)) {
          case SB_LINEUP: pos -= 8; break;
          case SB_LINEDOWN: pos += 8; break;
          case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
          case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
          case SB_THUMBTRACK:
          // The position is taken from nTrackPos because the message itself has room for only 16
          // bits of it.
          case SB_THUMBPOSITION: pos = si.nTrackPos; break;
          case SB_TOP: pos = si.nMin; break;
          case SB_BOTTOM: pos = si.nMax; break;
          default: break;
        }
        // The last useful position leaves one full page visible: with nMax 499 and a page of 200
        // it is 300. The inner max keeps the upper bound from dropping below nMin, which
        // std::clamp does not allow.
        pos = std::clamp(pos, si.nMin, std::max(si.nMin, si.nMax - static_cast<int>(si.nPage) + 1));
        int& current = msg == WM_HSCROLL ? scrollX_ : scrollY_;
        // The contents move against the scroll position: going from 0 to 8 gives a delta of -8,
        // which shifts them up or left.
        int delta = current - pos;
        if (delta != 0) {
          current = pos;
          SetScrollPos(handle_, bar, pos, TRUE);
          int dx = msg == WM_HSCROLL ? delta : 0, dy = msg == WM_VSCROLL ? delta : 0;
          ScrollWindowEx(handle_, dx, dy, nullptr, nullptr, nullptr, nullptr,
                         SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
          for (TControl* c : controls_) {
            // SW_SCROLLCHILDREN has already moved the child windows, so their stored bounds are
            // read back. A control without a window was not moved by Windows and has to be offset
            // by hand.
            if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) {
              w->UpdateBoundsFromWindow();
            } else {
              c->OffsetBy(dx, dy);
            }
          }
        }
        return 0;
      }
      break;
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

void TCustomForm::UpdateScrollRange() {
  // An MDI frame is left out because its client window has scroll bars of its own.
  if (!handle_ || formStyle_ == fsMDIForm) return;
  if (!autoScroll_) {
    ShowScrollBar(handle_, SB_BOTH, FALSE);
    return;
  }
  int right = 0, bottom = 0;
  for (TControl* c : controls_) {
    // Aligned controls take their place from the client area, so they must not enlarge the range.
    // Adding the scroll offset back makes the extent independent of the current position: a
    // control 100 wide, now at 250 after scrolling by 50, still ends at 400.
    if (!c->Visible() || c->Align() != alNone) continue;
    right = std::max(right, c->Left() + c->Width() + scrollX_);
    bottom = std::max(bottom, c->Top() + c->Height() + scrollY_);
  }
  RECT r;
  GetClientRect(handle_, &r);
  for (int bar : {SB_HORZ, SB_VERT}) {
    int extent = bar == SB_HORZ ? right : bottom;
    int page = bar == SB_HORZ ? r.right : r.bottom;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // nMax is the last position, not a count, hence extent - 1. Contents of 500 in a page of 200
    // give a range of 0 to 499; contents that fit get an empty range and a hidden bar.
    si.nMax = extent > page ? extent - 1 : 0;
    si.nPage = extent > page ? static_cast<UINT>(page) : 0;
    SetScrollInfo(handle_, bar, &si, TRUE);
    ShowScrollBar(handle_, bar, extent > page);
  }
}

void TCustomForm::SetAutoScroll(bool v) {
  autoScroll_ = v;
  UpdateScrollRange();
}

void TCustomForm::ApplyStyle() {
  if (!handle_) return;
  TCreateParams p;
  CreateParams(p);
  // Visibility, minimized, maximized and child state belong to the live window. Writing these bits
  // from the properties would change the flags without Windows doing the matching work, so the
  // current ones are carried over.
  DWORD keep = GetWindowLongA(handle_, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_CHILD);
  SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>((p.style & ~(WS_VISIBLE | WS_CHILD)) | keep));
  SetWindowLongA(handle_, GWL_EXSTYLE, static_cast<LONG>(p.exStyle & ~WS_EX_MDICHILD) |
                                           (GetWindowLongA(handle_, GWL_EXSTYLE) & WS_EX_MDICHILD));
  // Windows keeps using the old frame metrics after a style change until SWP_FRAMECHANGED makes it
  // recalculate them.
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle s) {
  borderStyle_ = s;
  ApplyStyle();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyStyle();
}

void TCustomForm::SetFormStyle(TFormStyle s) {
  if (s == formStyle_) return;
  TFormStyle old = formStyle_;
  formStyle_ = s;
  if (!handle_) return;
  if (s == fsStayOnTop || old == fsStayOnTop) {
    // Between normal and stay-on-top only the z-order band differs, so the window can be kept. A
    // change that involves an MDI style needs another parent or a client window, and so a new
    // window.
    if ((s == fsStayOnTop || s == fsNormal) && (old == fsStayOnTop || old == fsNormal)) {
      SetWindowPos(handle_, s == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    }
  }
  RecreateWnd();
}

TWindowState TCustomForm::WindowState() const {
  // The live window is asked first, since the user can minimize or maximize it without
  // windowState_ being updated.
  if (!handle_) return windowState_;
  if (IsIconic(handle_)) return wsMinimized;
  if (IsZoomed(handle_)) return wsMaximized;
  return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState s) {
  windowState_ = s;
  // On a hidden form the state is only stored; SetVisible turns it into the matching show command
  // later.
  if (handle_ && IsWindowVisible(handle_))
    ShowWindow(handle_, s == wsMinimized ? SW_MINIMIZE : s == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

int TCustomForm::ClientWidth() const {
  if (handle_) return ClientRect().Right;
  TCreateParams p;
  const_cast<TCustomForm*>(this)->CreateParams(p);
  return width_ - (FrameFor(p, 0, 0).cx);
}

int TCustomForm::ClientHeight() const {
  if (handle_) return ClientRect().Bottom;
  TCreateParams p;
  const_cast<TCustomForm*>(this)->CreateParams(p);
  return height_ - (FrameFor(p, 0, 0).cy);
}

TRect TCustomForm::ClientRect() const {
  if (handle_) return TWinControl::ClientRect();
  return TRect{0, 0, ClientWidth(), ClientHeight()};
}

// The width less the client width is the frame, which stays constant: 320 - 304 + 400 asks for a
// form 416 wide.
void TCustomForm::SetClientWidth(int w) { SetWidth(width_ - ClientWidth() + w); }
void TCustomForm::SetClientHeight(int h) { SetHeight(height_ - ClientHeight() + h); }

void TCustomForm::ScreenCenter() {
  Position = poScreenCenter;
  if (HandleAllocated() && IsWindowVisible(handle_)) {
    int x = (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2;
    SetBounds(x, y, Width(), Height());
  }
}

// The window draws its new frame at once.
void TCustomForm::FrameChanged() {
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Repaint();
}

// A tool window keeps its caption, and with it its height: shrinking it
// would take the height from the client area at every call, and
// ShowTitleBar, which finds the caption there, would never give it back.
void TCustomForm::HideTitleBar() {
  if (borderStyle_ == bsNone || borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin || !Handle()) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(handle_, GWL_STYLE));
  if ((style & WS_CAPTION) != WS_CAPTION) return;
  if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable)
    SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>((style & ~WS_CAPTION) | WS_BORDER));
  else  // a dialog frame
    SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>((style & ~WS_CAPTION) | WS_DLGFRAME | DS_MODALFRAME));
  SetHeight(Height() - GetSystemMetrics(SM_CYCAPTION));
  FrameChanged();
}

void TCustomForm::ShowTitleBar() {
  if (borderStyle_ == bsNone || !Handle()) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(handle_, GWL_STYLE));
  if ((style & WS_CAPTION) == WS_CAPTION) return;
  if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable)
    SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>(style | WS_CAPTION));
  else if (borderStyle_ == bsDialog)
    SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>(style | WS_CAPTION | DS_MODALFRAME));
  SetHeight(Height() + GetSystemMetrics(SM_CYCAPTION));
  FrameChanged();
}

void TCustomForm::SetBorderIcon(int element, bool on) {
  if (element < 0 || element > 7) return;
  const auto bit = static_cast<TBorderIcons>(1u << element);
  SetBorderIcons(on ? (borderIcons_ | bit) : (borderIcons_ & ~bit));
}

void TCustomForm::SetVisible(bool v) {
  if (v) {
    HandleNeeded();  // made hidden: it is shown below, after OnShow
    PutVisible(true);
    if (!handle_) return;
    // A form already on the screen stays where it is.
    if (IsWindowVisible(handle_) && !(GetWindowLongA(handle_, GWL_STYLE) & WS_MINIMIZE)) return;
    if (OnShow) OnShow(this);
    if (!handle_) return;  // the show handler closed it
    // Centred as it appears, with the size the show handler left.
    if (Position == poScreenCenter) {
      UpdateBoundsFromWindow();
      int x = (GetSystemMetrics(SM_CXSCREEN) - width_) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height_) / 2;
      SetWindowPos(handle_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      UpdateBoundsFromWindow();
    }
    ShowWindow(handle_, windowState_ == wsMinimized   ? SW_SHOWMINIMIZED
                        : windowState_ == wsMaximized ? SW_SHOWMAXIMIZED
                                                      : SW_SHOWNORMAL);
    UpdateScrollRange();
  } else {
    PutVisible(false);
    if (handle_ && IsWindowVisible(handle_)) {
      if (OnHide) OnHide(this);
      if (handle_) ShowWindow(handle_, SW_HIDE);
    }
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  if (handle_) {
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Only a top-level window can be made the foreground window, so an MDI child is skipped.
    if (!(GetWindowLongA(handle_, GWL_EXSTYLE) & WS_EX_MDICHILD)) SetForegroundWindow(handle_);
  }
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
    // A close from a sent message (the shell's notification-area callback)
    // returns no message to the modal loop: wake it.
    if (handle_) PostMessageA(handle_, WM_NULL, 0, 0);
    return;
  }
  TCloseAction action = caHide;
  // These are the defaults that OnClose may overwrite through its reference: an ordinary form
  // hides, an MDI child minimizes if it has that icon and otherwise stays as it is.
  if (formStyle_ == fsMDIChild) action = (borderIcons_ & (1u << biMinimize)) ? caMinimize : caNone;
  DoClose(action);
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree:
      // The object stays (the program may show it again); its window goes.
      Hide();
      DestroyHandle();
      break;
    default: break;
  }
}

// Called from the modal loop once a result is set. Answering caNone vetoes the close by resetting
// ModalResult, so the loop carries on. caFree is only noted, and ShowModal destroys the window
// after the loop has ended.
void TCustomForm::CloseModal() {
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) ModalResult = mrNone;
  else if (action == caFree) freeAfterModal_ = true;
}

TModalResult TCustomForm::ShowModal() {
  if (modal_) return mrNone;
  ModalResult = mrNone;
  freeAfterModal_ = false;
  modal_ = true;
  HWND before = GetActiveWindow();
  Show();
  // The loop ends when this returns true. A window destroyed meanwhile counts as cancel unless a
  // result was already set, and termination of the application forces cancel without asking
  // OnClose.
  Application().RunModal(handle_, [this] {
    if (!handle_) {
      if (ModalResult == mrNone) ModalResult = mrCancel;
      return true;
    }
    if (Application().Terminated) ModalResult = mrCancel;
    else if (ModalResult != mrNone) CloseModal();
    return ModalResult != mrNone;
  });
  // Cleared before hiding, so that a Close called from OnHide takes the ordinary path.
  modal_ = false;
  Hide();
  if (freeAfterModal_) DestroyHandle();
  // The window that was active earlier may have been destroyed while the form was open, hence the
  // IsWindow test.
  if (before && IsWindow(before)) SetActiveWindow(before);
  return ModalResult;
}

int TCustomForm::MDIChildCount() const {
  if (formStyle_ != fsMDIForm || !mdiClient_) return 0;
  int n = 0;
  for (TCustomForm* f : FormList())
    if (f->formStyle_ == fsMDIChild && f->handle_ && GetParent(f->handle_) == mdiClient_) ++n;
  return n;
}

void TCustomForm::Cascade() {
  if (formStyle_ == fsMDIForm && mdiClient_) SendMessageA(mdiClient_, WM_MDICASCADE, 0, 0);
}
void TCustomForm::Tile() {
  if (formStyle_ == fsMDIForm && mdiClient_)
    SendMessageA(mdiClient_, WM_MDITILE, TileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}
void TCustomForm::ArrangeIcons() {
  if (formStyle_ == fsMDIForm && mdiClient_) SendMessageA(mdiClient_, WM_MDIICONARRANGE, 0, 0);
}
void TCustomForm::Next() {
  if (formStyle_ == fsMDIForm && mdiClient_) SendMessageA(mdiClient_, WM_MDINEXT, 0, 0);
}
void TCustomForm::Previous() {
  // A nonzero last argument reverses the direction; the null window means starting from the active
  // child.
  if (formStyle_ == fsMDIForm && mdiClient_) SendMessageA(mdiClient_, WM_MDINEXT, 0, 1);
}

}  // namespace tailrun
