/*
 * Gives toolkit controls their Win32 windows and carries messages between the two. The first call
 * of Handle makes a window: CreateParams collects its settings, CreateHandle finds or registers
 * the class and creates it, and CreateWnd makes the children's windows and aligns them. Messages
 * arrive at StaticWndProc, which finds the control in a process-wide map and calls the virtual
 * WndProc; that reflects notifications to children, runs the mouse and key handlers and leaves the
 * rest to DefaultHandler. Windowless controls are hit-tested and painted by their parent. Fields
 * such as bounds and caption describe a control while it has no window, so a window can be
 * destroyed and made again from them.
 */
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <deque>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "runtime/app_resources.h"

#include "toolkit/controls.h"
#include "toolkit/forms.h"
#include "toolkit/menus.h"

namespace tailrun {

namespace {
// Live windowed controls: a window's user data names one of these.
std::unordered_set<TWinControl*>& LiveControls() {
  // A static inside the function is built on first use, so a control constructed during another
  // unit's static initialization already finds the set.
  static std::unordered_set<TWinControl*> live;
  return live;
}
// The canvases that hold a context taken with GetDC, of windowed and windowless controls alike.
// Their CreateHandle adds them and ReleaseDC removes them, which lets FreeDeviceContexts give back
// what is still held.
std::unordered_set<TCanvas*>& LiveControlCanvases() {
  static std::unordered_set<TCanvas*> live;
  return live;
}
// The next child window identifier: the first control gets 100, the next 101. Siblings need
// different numbers because WM_MEASUREITEM names its control by identifier alone. A window made
// again takes a new number.
UINT_PTR gNextControlId = 100;

// Registers a class of our own once per name. A later call with the same name returns early, so
// the class style of the first control that uses the name stays in force for the others.
void EnsureClass(const std::string& name, UINT classStyle) {
  WNDCLASSEXA wc{};
  if (GetClassInfoExA(GetModuleHandleA(nullptr), name.c_str(), &wc)) return;
  wc.cbSize = sizeof wc;
  wc.style = classStyle;
  wc.lpfnWndProc = TWinControl::StaticWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = nullptr;  // WM_SETCURSOR sets the control's cursor
  // The application's own icon (bound into the executable by tailasm
  // --icon), shown in a form's title bar while the program sets none; no
  // icon resource leaves the system's default.
  wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(kAppIconId));
  // Without a class brush the background is left to WM_ERASEBKGND in WndProc, which fills it with
  // the control's own colour.
  wc.hbrBackground = nullptr;
  wc.lpszClassName = name.c_str();
  RegisterClassExA(&wc);
}

// A class of our own over each system class a control is made of: the
// window starts with the toolkit's procedure, which hands every message on
// to the system's, and is never subclassed after its creation (each
// subclassing is a round trip to the window server).
struct Superclass {
  std::string systemClass;
  ATOM atom;
  // The procedure the system class had before ours took its place. It answers the messages of the
  // window's creation and later becomes the control's oldProc_.
  WNDPROC systemProc;
};
// A deque: a creation inside another's (a handler run by the parent's
// messages) may add a class while the first still holds its entry.
std::deque<Superclass>& Superclasses() {
  static std::deque<Superclass> all;
  return all;
}

// Finds the entry for a system class or registers one: "COMBOBOX" becomes "Tailrun.COMBOBOX". The
// result is null when the class is unknown or cannot be registered, which CreateHandle turns into
// an error. The pointer stays good because adding to the end of a deque does not move its
// elements.
const Superclass* SuperclassOf(const std::string& systemClass) {
  for (const Superclass& s : Superclasses())
    if (s.systemClass == systemClass) return &s;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  HINSTANCE inst = GetModuleHandleA(nullptr);
  if (!GetClassInfoExA(nullptr, systemClass.c_str(), &wc) && !GetClassInfoExA(inst, systemClass.c_str(), &wc))
    return nullptr;
  const std::string name = "Tailrun." + systemClass;
  const WNDPROC systemProc = wc.lpfnWndProc;
  wc.cbSize = sizeof wc;
  // The copy belongs to this module alone, so it must not be registered as a global class. The
  // remaining settings, the extra window bytes among them, are kept as the system reported them
  // because its procedure relies on them.
  wc.style &= ~CS_GLOBALCLASS;
  wc.lpfnWndProc = TWinControl::StaticWndProc;
  wc.hInstance = inst;
  wc.lpszClassName = name.c_str();
  const ATOM atom = RegisterClassExA(&wc);
  if (!atom) return nullptr;
  Superclasses().push_back(Superclass{systemClass, atom, systemProc});
  return &Superclasses().back();
}

// The system procedure behind a window of one of our superclasses (null for
// any other window).
WNDPROC SystemProcOf(HWND window) {
  // The class atom is the number RegisterClassExA returned, so windows are matched without
  // comparing names.
  const auto atom = static_cast<ATOM>(GetClassLongA(window, GCW_ATOM));
  for (const Superclass& s : Superclasses())
    if (s.atom == atom) return s.systemProc;
  return nullptr;
}

// The control of each toolkit window, kept in the process (a window's user
// data would cost a request to the window server for every window made).
std::unordered_map<HWND, TWinControl*>& ControlWindows() {
  // An entry is added at WM_NCCREATE for our own classes and after creation for system classes. It
  // goes at WM_NCDESTROY; a handle left here could later be given by the system to an unrelated
  // window.
  static std::unordered_map<HWND, TWinControl*> windows;
  return windows;
}

RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
}  // namespace

TShiftState KeyboardShiftState() {
  TShiftState s = 0;
  // GetKeyState sets the high bit of its 16-bit result for a key that is down, which makes the
  // value negative.
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  return s;
}

TShiftState MouseShiftState(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  // The key flags of a mouse message carry Shift and Ctrl but not Alt, so Alt is read from the
  // keyboard.
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  return s;
}

// ---- TControl ------------------------------------------------------------

TControl::TControl() {
  // The font reports its changes through this callback, and the virtual call reaches the derived
  // class's FontChanged. The callback holds the control's address, so the control has to stay
  // where it was constructed.
  Font.OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
  // The parent drops the control from its list and from its mouse capture, so no later message is
  // sent to a control that is gone.
  if (parent_) parent_->RemoveControl(this);
  Application().ControlDestroyed(this);
}

bool TControl::ShowsHints() const {
  // The nearest answer on the way up wins. A label with ShowHint false and ParentShowHint true on
  // a panel with ShowHint true shows hints; with ParentShowHint false the walk ends at the label
  // with no.
  for (const TControl* c = this; c; c = c->parent_) {
    if (c->ShowHint) return true;
    if (!c->ParentShowHint) return false;
  }
  return false;
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // A control never goes inside itself or inside one of its own children:
  // such a loop of parents would have no window at its top.
  for (const TControl* c = parent; c; c = c->parent_)
    if (c == this) return;
  if (parent_) {
    // This has to come before the removal: Invalidate reaches the window through parent_, and the
    // old parent must repaint the place the control leaves.
    Invalidate();
    parent_->RemoveControl(this);
    if (align_ != alNone) parent_->AlignControls();
  }
  parent_ = parent;
  if (parent_) {
    parent_->InsertControl(this);
    // An aligned control takes its place among its new siblings at once.
    if (align_ != alNone) parent_->AlignControls();
    Invalidate();
  }
}

TCustomForm* TControl::ParentForm() {
  for (TControl* c = this; c; c = c->parent_)
    if (auto* f = dynamic_cast<TCustomForm*>(c)) return f;
  return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  // The old rectangle is marked for repainting before the fields change and the new one after, so
  // a moved control leaves no image behind.
  Invalidate();
  left_ = left, top_ = top, width_ = width, height_ = height;
  Invalidate();
  if (resized) Resize();
  KeepAligned();
}

void TControl::KeepAligned() {
  // AlignControls places children with SetBounds, which ends up here again. The parent's aligning_
  // flag stops that from starting another alignment inside the running one.
  if (parent_ && align_ != alNone && !parent_->aligning_) parent_->AlignControls();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  PutVisible(v);
  if (parent_) {
    // An aligned control shown or hidden gives its siblings their places again.
    if (align_ != alNone) parent_->AlignControls();
    RECT r = ToRECT(BoundsRect());
    if (parent_->HandleAllocated()) InvalidateRect(parent_->handle_, &r, TRUE);
  }
}

// For a windowless control the question climbs the parents until it meets a windowed one, which
// asks the system about its window.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool v) { PutEnabled(v); }

void TControl::SetColor(TColor c) {
  color_ = c;
  Invalidate();
}

void TControl::SetAlign(TAlign a) {
  align_ = a;
  // The parent aligns its children even when the new value is alNone, because the siblings may now
  // take the space this control gave up.
  if (parent_) parent_->AlignControls();
}

void TControl::SetCaption(const std::string& text) {
  caption_ = text;
  Invalidate();
}

void TControl::Invalidate() {
  // A windowless control has no surface of its own, so its rectangle is marked in the parent's
  // window, and whatever lies beneath is drawn again too. Before that window exists there is
  // nothing to mark.
  if (parent_ && parent_->HandleAllocated()) {
    RECT r = ToRECT(BoundsRect());
    InvalidateRect(parent_->handle_, &r, TRUE);
  }
}

void TControl::Repaint() {
  Invalidate();
  if (parent_ && parent_->HandleAllocated()) UpdateWindow(parent_->handle_);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The flag was set by the left press in MouseMessage. It is cleared even when the release falls
  // outside, which is how a user cancels a click. The right and bottom edges are excluded: with a
  // width of 50, x from 0 to 49 counts. Click runs before OnMouseUp.
  if (button == mbLeft && clicked_) {
    clicked_ = false;
    TRect r = ClientRect();
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) Click();
  }
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}

POINT TControl::ClientToScreen(POINT p) const {
  if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->HandleAllocated()) {
    ::ClientToScreen(w->handle_, &p);
    return p;
  }
  // Adding the control's position gives a point in the parent's client area, and the parent
  // carries on from there: for a label at (10, 20), the point (3, 4) becomes (13, 24).
  p.x += left_;
  p.y += top_;
  return parent_ ? parent_->ClientToScreen(p) : p;
}

POINT TControl::ScreenToClient(POINT p) const {
  if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->HandleAllocated()) {
    ::ScreenToClient(w->handle_, &p);
    return p;
  }
  // The reverse order of ClientToScreen: the parent first brings the point into its own client
  // area, then this control's position is taken off.
  if (parent_) p = parent_->ScreenToClient(p);
  p.x -= left_;
  p.y -= top_;
  return p;
}

// ---- TWinControl ---------------------------------------------------------

bool (*TWinControl::DialogKeyHandler)(TWinControl*, uint16_t) = nullptr;

TWinControl::TWinControl() { LiveControls().insert(this); }

TWinControl::~TWinControl() {
  // Children are not deleted with their parent. They lose their link to it here, since their own
  // destructors would otherwise call RemoveControl on an object that no longer exists.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
  const HWND window = handle_;
  // Messages sent during this call reach TWinControl's own WndProc, as the derived parts of the
  // object are already destroyed. A derived class that must react to the loss of its window has to
  // do so in its own destructor.
  DestroyHandle();
  // A window the system would not destroy no longer names this control.
  if (auto it = ControlWindows().find(window); window && it != ControlWindows().end() && it->second == this)
    ControlWindows().erase(it);
  LiveControls().erase(this);
  if (colorBrush_) DeleteObject(colorBrush_);
}

TWinControl* TWinControl::FromHandle(HWND window) {
  if (!window) return nullptr;
  auto it = ControlWindows().find(window);
  return it != ControlWindows().end() ? it->second : nullptr;
}

void TWinControl::CreateParams(TCreateParams& p) {
  p.className = "TailrunControl";
  p.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  p.x = left_, p.y = top_, p.width = width_, p.height = height_;
  p.caption = caption_;
  // With no parent WS_CHILD stays set and p.parent null, and CreateHandle then makes no window. An
  // override for a window that stands alone has to take the flag away.
  if (parent_) p.parent = parent_->Handle();
  if (visible_) p.style |= WS_VISIBLE;
  if (!enabled_) p.style |= WS_DISABLED;
  if (TabStop) p.style |= WS_TABSTOP;
  p.id = reinterpret_cast<HMENU>(gNextControlId++);
}

HWND TWinControl::Handle() {
  // While CreateWindowExA runs, its messages may ask for the handle. creating_ keeps them from
  // starting a second window; they get what handle_ holds at that moment, which may be null.
  if (!handle_ && !creating_) CreateHandle();
  return handle_;
}

void TWinControl::CreateHandle() {
  TCreateParams p;
  CreateParams(p);
  // Making the parent's window (in CreateParams) makes its children's, this
  // one's included: it must not get a second window.
  if (handle_) return;
  if ((p.style & WS_CHILD) && !p.parent) return;  // a child needs its parent's window
  if (p.ownClass) EnsureClass(p.className, p.classStyle);
  InitCommonControlsOnce();
  const Superclass* super = p.ownClass ? nullptr : SuperclassOf(p.className);
  // A system class that cannot be had makes no window.
  if (!p.ownClass && !super) RaiseOutOfResources("a window");
  const LPCSTR className = super ? MAKEINTATOM(super->atom) : p.className.c_str();
  creating_ = true;
  // The last argument carries the control to StaticWndProc, which links the two at WM_NCCREATE for
  // our own classes. A system class's window goes straight to its system procedure at that stage
  // and is linked after this call.
  HWND h = CreateWindowExA(p.exStyle, className, p.caption.c_str(), p.style, p.x, p.y, p.width, p.height, p.parent,
                           p.id, GetModuleHandleA(nullptr), this);
  creating_ = false;
  // The system refused the window (out of window or GDI handles): the
  // control would go on without one.
  if (!h) RaiseOutOfResources("a window");
  // A control of a system class takes its messages from here on, as one
  // subclassed after its creation would: the system's procedure alone
  // answered those of the creation.
  if (super) {
    ControlWindows()[h] = this;
    // A set oldProc_ also marks the control as one of a system class: erasing, painting and mouse
    // capture are then left to that class's procedure.
    oldProc_ = super->systemProc;
  }
  handle_ = h;
  // The font goes in before CreateWnd, so overrides that fill the window there find it already
  // using the control's font.
  SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(Font.Handle()), FALSE);
  CreateWnd();
}

void TWinControl::CreateWnd() {
  // Children added while there was no window get theirs now; HandleNeeded leaves those that
  // already have one alone. The alignment follows, when ClientRect can report the real client
  // area. Overrides that fill their window, as TComboBox does, call this afterwards.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
  AlignControls();
}

void TWinControl::DestroyChildHandles() {
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyChildHandles();
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  HWND h = handle_;
  DestroyWindow(h);  // the children's windows go with it (WM_NCDESTROY clears each handle)
  // WM_NCDESTROY has normally cleared the handle by now; this covers a window the system would not
  // destroy.
  handle_ = nullptr;
}

void TWinControl::RecreateWnd() {
  if (!handle_) return;
  // The new window is made from the fields, so the actual bounds are read back first. Contents
  // that live in the window alone, such as a selection, have to be saved by the derived class.
  // Without a window nothing is done, as a later creation uses the current fields anyway.
  UpdateBoundsFromWindow();
  DestroyHandle();
  HandleNeeded();
}

bool TWinControl::Showing() const { return handle_ && IsWindowVisible(handle_); }

void TWinControl::InsertControl(TControl* c) { controls_.push_back(c); }

void TWinControl::RemoveControl(TControl* c) {
  // The caller looks after the control's parent_; here the list and a pending mouse press forget
  // it.
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  if (mouseCapture_ == c) mouseCapture_ = nullptr;
}

void TWinControl::SetParent(TWinControl* parent) {
  if (parent == parent_ || parent == this) return;
  // The base class changes the lists and refuses loops of parents; after a refusal parent_ is
  // still the old one and the steps below merely apply it again.
  TControl::SetParent(parent);
  if (handle_) {
    // An existing window moves to the new parent's window and keeps its contents. Without a parent
    // window to move to it is destroyed. A control that has no window yet gets one when its new
    // parent has one.
    if (parent_ && parent_->Handle()) {
      ::SetParent(handle_, parent_->handle_);
      SetWindowPos(handle_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      DestroyHandle();
    }
  } else if (parent_ && parent_->HandleAllocated()) {
    HandleNeeded();
  }
  if (parent_) parent_->AlignControls();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  if (handle_) {
    left_ = left, top_ = top, width_ = width, height_ = height;
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The system may not grant the size asked for: a drop-down combo box keeps its field's height.
    // The fields therefore take what the window reports. The children's alignment and the resize
    // event come from WM_SIZE on this path.
    UpdateBoundsFromWindow();
    KeepAligned();
    return;
  }
  bool resized = width != width_ || height != height_;
  left_ = left, top_ = top, width_ = width, height_ = height;
  // Without a window no WM_SIZE will come, so the children are aligned here from the recorded
  // size. OnResize is not raised on this path.
  if (resized) AlignControls();
  KeepAligned();
}

void TWinControl::UpdateBoundsFromWindow() {
  if (!handle_) return;
  RECT r;
  GetWindowRect(handle_, &r);
  HWND parent = GetParent(handle_);
  // GetWindowRect answers in screen coordinates, while a child's bounds count from its parent's
  // client area. A child at screen (300, 200) in a client area that begins at (250, 150) gets left
  // 50 and top 50. The rectangle is converted as its two corner points.
  if (parent && (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD)) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  left_ = r.left, top_ = r.top, width_ = r.right - r.left, height_ = r.bottom - r.top;
}

void TWinControl::SetVisible(bool v) {
  const bool changed = v != visible_;
  PutVisible(v);
  // Showing a control is what may create its window, but a child waits for its parent's window,
  // whose CreateWnd will make it.
  if (v && !handle_ && (!parent_ || parent_->HandleAllocated())) HandleNeeded();
  // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
  if (handle_) ShowWindow(handle_, v ? SW_SHOWNA : SW_HIDE);
  if (changed && parent_ && align_ != alNone) parent_->AlignControls();
}

void TWinControl::SetEnabled(bool v) {
  PutEnabled(v);
  // EnableWindow answers with WM_ENABLE, which calls PutEnabled again; the value is then the same,
  // so the change is counted once.
  if (handle_) EnableWindow(handle_, v);
}

void TWinControl::SetColor(TColor c) {
  color_ = c;
  // The brush is a cached copy of the old colour; the next erase makes a new one.
  if (colorBrush_) DeleteObject(colorBrush_);
  colorBrush_ = nullptr;
  Invalidate();
}

void TWinControl::SetCaption(const std::string& text) {
  caption_ = text;
  if (handle_) SetWindowTextA(handle_, text.c_str());
}

std::string TWinControl::Caption() const {
  if (!handle_) return caption_;
  int n = GetWindowTextLengthA(handle_);
  // The buffer has room for the closing zero: "Open" has length 4 and needs 5 bytes. The reported
  // length may exceed the real one, so the string is cut to what GetWindowTextA copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(handle_, s.data(), n + 1);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

TRect TWinControl::ClientRect() const {
  if (!handle_) return TRect{0, 0, width_, height_};
  RECT r;
  GetClientRect(handle_, &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

void TWinControl::Invalidate() {
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Repaint() {
  if (handle_) RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TWinControl::SetFocus() {
  if (Handle()) ::SetFocus(handle_);
}
bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

void TWinControl::FontChanged() {
  if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font.Handle()), TRUE);
  Invalidate();
}

// The child is found from its window's user data, not by a walk of the
// children: a form of many controls reflects every notification of each.
TWinControl* TWinControl::FindChild(HWND window) const {
  TWinControl* w = FromHandle(window);
  // Being a toolkit window is not enough: a grandchild's window, whose control has another parent,
  // gives null.
  return w && w->parent_ == this && w->handle_ == window ? w : nullptr;
}

TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled) const {
  // PaintControls draws from the front of the list, so a later control lies on top and is asked
  // first.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (c->IsWindowed() || !c->visible_ || (!c->enabled_ && !allowDisabled)) continue;
    if (p.x >= c->left_ && p.x < c->left_ + c->width_ && p.y >= c->top_ && p.y < c->top_ + c->height_ &&
        c->HitTest(p.x - c->left_, p.y - c->top_))
      return c;
  }
  return nullptr;
}

int TWinControl::TabOrder() const {
  if (!parent_) return -1;
  // The order is the number of windowed siblings before this one; windowless ones do not count.
  // Among a label, an edit, a label and a button, the button has order 1.
  int order = 0;
  for (TControl* c : parent_->controls_) {
    if (c == this) return order;
    if (c->IsWindowed()) ++order;
  }
  return -1;
}

void TWinControl::SetTabOrder(int order) {
  if (!parent_) return;
  auto& list = parent_->controls_;
  // The control leaves the list before the places are counted. With A, B and C, order 0 for C
  // gives C, A, B. An order that matches no sibling, too large or negative, puts it at the end.
  list.erase(std::remove(list.begin(), list.end(), static_cast<TControl*>(this)), list.end());
  // Insert before the windowed sibling that has the order now.
  auto at = list.end();
  int seen = 0;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!(*it)->IsWindowed()) continue;
    if (seen == order) {
      at = it;
      break;
    }
    ++seen;
  }
  list.insert(at, this);
  // The windows' z-order follows the tab order (dialog navigation reads it).
  HWND after = HWND_TOP;
  for (TControl* c : list)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->handle_) {
      // The first window goes to the top and each further one directly below the window placed
      // before it.
      SetWindowPos(w->handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      after = w->handle_;
    }
}

void TWinControl::AlignControls() {
  // Puts the flag back on every way out, an exception from a resize handler included. A nested
  // call restores the true it found, so the outer alignment stays protected.
  struct Placing {
    bool& flag;
    bool before;
    ~Placing() { flag = before; }
  } placing{aligning_, aligning_};
  aligning_ = true;
  TRect area = ClientRect();
  // Each pass takes strips from the area the earlier ones left. In 200 by 100, a top control of
  // height 20 leaves 200 by 80; a left one of width 50 then gets 50 by 80 at (0, 20), and a client
  // control 150 by 80 at (50, 20). Hidden controls take no space.
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : controls_) {
      if (c->align_ != pass || !c->visible_) continue;
      int w = area.Right - area.Left, h = area.Bottom - area.Top;
      switch (pass) {
        // The height is read again after SetBounds, because the control may have settled on
        // another than it was given.
        case alTop: c->SetBounds(area.Left, area.Top, w, c->height_); area.Top += c->height_; break;
        case alBottom: c->SetBounds(area.Left, area.Bottom - c->height_, w, c->height_); area.Bottom -= c->height_; break;
        case alLeft: c->SetBounds(area.Left, area.Top, c->width_, h); area.Left += c->width_; break;
        case alRight: c->SetBounds(area.Right - c->width_, area.Top, c->width_, h); area.Right -= c->width_; break;
        default: c->SetBounds(area.Left, area.Top, w, h); break;
      }
    }
  }
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// Offers a key to the menu, then to a form with KeyPreview, then to the control. A handler that
// sets the key to 0 ends the round, and the result true keeps the message from the default
// handling. A key changed to another value travels on as that value.
bool TWinControl::DoKeyDown(uint16_t& key, TShiftState shift) {
  TCustomForm* form = ParentForm();
  // The shortcuts of the form's menu bar come first.
  if (form && form->Menu() && form->Menu()->Items.ShortCutKey(key, shift)) {
    key = 0;
    return true;
  }
  // A form that has the focus itself is left out here, since its KeyDown runs below and would
  // otherwise run twice.
  if (form && form != this && form->KeyPreview) {
    form->KeyDown(key, shift);
    if (key == 0) return true;
  }
  KeyDown(key, shift);
  return key == 0;
}
bool TWinControl::DoKeyUp(uint16_t& key, TShiftState shift) {
  TCustomForm* form = ParentForm();
  if (form && form != this && form->KeyPreview) {
    form->KeyUp(key, shift);
    if (key == 0) return true;
  }
  KeyUp(key, shift);
  return key == 0;
}
bool TWinControl::DoKeyPress(char& key) {
  TCustomForm* form = ParentForm();
  if (form && form != this && form->KeyPreview) {
    form->KeyPress(key);
    if (key == 0) return true;
  }
  KeyPress(key);
  return key == 0;
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC dc) {
  for (TControl* c : controls_) {
    if (c->IsWindowed() || !c->visible_) continue;
    RECT r = ToRECT(c->BoundsRect());
    // Controls outside the region being repainted are skipped, which spares their paint handlers.
    if (!RectVisible(dc, &r)) continue;
    if (auto* g = dynamic_cast<TGraphicControl*>(c)) g->PaintOn(dc);
  }
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
  if (oldProc_) return CallWindowProcA(oldProc_, handle_, msg, wp, lp);
  return DefWindowProcA(handle_, msg, wp, lp);
}

// Sorts a mouse message into press, release or move, picks the control it belongs to, converts the
// point to that control's coordinates and calls its handlers. The default handling follows, as a
// system control needs the message for its own work.
LRESULT TWinControl::MouseMessage(UINT msg, WPARAM wp, LPARAM lp) {
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  TShiftState shift = MouseShiftState(wp);
  TMouseButton button = mbLeft;
  bool down = false, up = false, dbl = false;
  switch (msg) {
    case WM_LBUTTONDOWN: down = true; break;
    case WM_RBUTTONDOWN: down = true, button = mbRight; break;
    case WM_MBUTTONDOWN: down = true, button = mbMiddle; break;
    // The system sends this in place of the second press's WM_LBUTTONDOWN, so it counts as a press
    // too.
    case WM_LBUTTONDBLCLK: down = dbl = true; break;
    case WM_RBUTTONDBLCLK: down = dbl = true, button = mbRight; break;
    case WM_MBUTTONDBLCLK: down = dbl = true, button = mbMiddle; break;
    case WM_LBUTTONUP: up = true; break;
    case WM_RBUTTONUP: up = true, button = mbRight; break;
    case WM_MBUTTONUP: up = true, button = mbMiddle; break;
    default: break;
  }
  if (down) Application().CancelHint();
  if (dbl) shift |= ssDouble;
  if (down) {
    TControl* target = ControlAtPos(p);
    if (!target) target = this;
    // The windowless child that took the press is remembered: moves and the release go to it even
    // when the pointer has left its rectangle.
    mouseCapture_ = target != this ? target : nullptr;
    // Capture brings the release here even outside the window. A system class's procedure manages
    // capture itself.
    if (!oldProc_) SetCapture(handle_);
    POINT q = target == this ? p : POINT{p.x - target->left_, p.y - target->top_};
    // A double click does not set clicked_, so the release that follows raises no second click.
    if (dbl) target->DblClick();
    else if (button == mbLeft) target->clicked_ = true;
    target->MouseDown(button, shift, q.x, q.y);
  } else if (up) {
    TControl* target = mouseCapture_ ? mouseCapture_ : this;
    // Forgotten before the handlers run, so a handler that starts something new finds no press
    // pending.
    mouseCapture_ = nullptr;
    if (!oldProc_ && GetCapture() == handle_) ReleaseCapture();
    POINT q = target == this ? p : POINT{p.x - target->left_, p.y - target->top_};
    target->MouseUp(button, shift, q.x, q.y);
  } else {
    TControl* target = mouseCapture_ ? mouseCapture_ : ControlAtPos(p);
    if (!target) target = this;
    POINT q = target == this ? p : POINT{p.x - target->left_, p.y - target->top_};
    TControl* hinted = mouseCapture_ ? mouseCapture_ : ControlAtPos(p, true);
    Application().MouseOver(hinted ? hinted : this);
    target->MouseMove(shift, q.x, q.y);
  }
  return DefaultHandler(msg, wp, lp);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // For menu and accelerator commands and for the window's own scroll bars lp is null: no
      // child is named, and the message takes the default way.
      if (lp)
        if (TWinControl* child = FindChild(reinterpret_cast<HWND>(lp))) return child->Perform(kReflectBase + msg, wp, lp);
      break;
    case WM_NOTIFY:
      if (auto* hdr = reinterpret_cast<NMHDR*>(lp))
        if (TWinControl* child = FindChild(hdr->hwndFrom)) return child->Perform(kReflectBase + msg, wp, lp);
      break;
    case WM_DRAWITEM:
      if (auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp); dis && dis->CtlType != ODT_MENU)
        if (TWinControl* child = FindChild(dis->hwndItem)) return child->Perform(kReflectBase + msg, wp, lp);
      break;
    case WM_MEASUREITEM:
      // This structure holds no window, just the control's identifier, so the children are
      // searched for it. A system control asked during its own creation has no handle_ yet and is
      // not found, which is why TComboBox sends its item heights again afterwards.
      if (auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp); mis && mis->CtlType != ODT_MENU)
        for (TControl* c : controls_)
          if (auto* w = dynamic_cast<TWinControl*>(c); w && w->handle_ && GetDlgCtrlID(w->handle_) == static_cast<int>(mis->CtlID))
            return w->Perform(kReflectBase + msg, wp, lp);
      break;
    case WM_ERASEBKGND:
      if (!oldProc_) {
        RECT r;
        GetClientRect(handle_, &r);
        if (!colorBrush_) colorBrush_ = CreateSolidBrush(ColorToRGB(color_));
        ::FillRect(reinterpret_cast<HDC>(wp), &r, colorBrush_);
        // A nonzero answer tells the system the background is done.
        return 1;
      }
      break;
    case WM_PAINT:
      if (!oldProc_) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle_, &ps);
        PaintWindow(dc);
        PaintControls(dc);
        EndPaint(handle_, &ps);
        return 0;
      }
      break;
    case WM_SIZE: {
      // The system class first arranges itself for the new size; then the bounds are read and the
      // children placed, so the resize handler sees the finished layout.
      LRESULT r = DefaultHandler(msg, wp, lp);
      UpdateBoundsFromWindow();
      AlignControls();
      Resize();
      return r;
    }
    case WM_MOVE:
      UpdateBoundsFromWindow();
      break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
      return MouseMessage(msg, wp, lp);
    case WM_SETCURSOR:
      // A child's WM_SETCURSOR is also passed up to its parent; the window check keeps the parent
      // from setting its cursor over the child.
      if (reinterpret_cast<HWND>(wp) == handle_ && LOWORD(lp) == HTCLIENT) {
        // A screen cursor other than 0 overrides the controls' own. Number 0 on a system control
        // goes to the default handling, which lets an edit field keep its text cursor.
        int16_t number = Screen().Cursor();
        if (number == 0) {
          POINT p;
          GetCursorPos(&p);
          ::ScreenToClient(handle_, &p);
          TControl* c = ControlAtPos(p);
          number = c ? c->Cursor : Cursor;
        }
        if (number != 0 || !oldProc_) {
          ::SetCursor(Screen().Cursors(number));
          return TRUE;
        }
      }
      break;
    case WM_CONTEXTMENU:
      if (PopupMenu) {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // Both coordinates are -1 when the menu was asked for from the keyboard; it then opens at
        // the mouse pointer.
        if (lp == -1) GetCursorPos(&p);
        PopupMenu->Popup(p.x, p.y);
        return 0;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      Application().CancelHint();
      uint16_t key = static_cast<uint16_t>(wp);
      if (DoKeyDown(key, KeyboardShiftState())) return 0;
      // This comes after the key handlers and tests the key as they left it, so a handler can take
      // Enter or Escape for itself or turn another key into one of them.
      if (msg == WM_KEYDOWN && (key == VK_RETURN || key == VK_ESCAPE) && DialogKeyHandler &&
          DialogKeyHandler(this, key))
        return 0;
      wp = key;
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      uint16_t key = static_cast<uint16_t>(wp);
      if (DoKeyUp(key, KeyboardShiftState())) return 0;
      wp = key;
      break;
    }
    case WM_CHAR: {
      char key = static_cast<char>(wp);
      if (DoKeyPress(key)) return 0;
      // The cast keeps a character above 127 positive: 0xE9 stays 0xE9 and is not widened to a
      // negative number.
      wp = static_cast<uint8_t>(key);
      break;
    }
    case WM_ENABLE:
      // This also records changes made from outside SetEnabled, by a direct EnableWindow call for
      // instance.
      PutEnabled(wp != 0);
      break;
    default:
      break;
  }
  return DefaultHandler(msg, wp, lp);
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  TWinControl* self = FromHandle(window);
  if (!self)
    if (WNDPROC system = SystemProcOf(window)) return CallWindowProcA(system, window, msg, wp, lp);
  if (!self && msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    void* param = cs->lpCreateParams;
    // For an MDI child the creation parameter is the MDI structure, and the control's pointer lies
    // in its lParam.
    if ((cs->dwExStyle & WS_EX_MDICHILD) && param) param = reinterpret_cast<void*>(static_cast<MDICREATESTRUCTA*>(param)->lParam);
    auto* c = static_cast<TWinControl*>(param);
    // The pointer is looked up before it is used as a control, since a window of our class could
    // be created with some other parameter.
    if (c && LiveControls().count(c)) {
      ControlWindows()[window] = c;
      // Set before CreateWindowExA returns, so that the remaining creation messages already find a
      // control with a valid handle.
      c->handle_ = window;
      self = c;
    }
  }
  if (!self) {
    // Messages before the window is known (WM_GETMINMAXINFO of an MDI
    // child comes first) get the default handling of their kind.
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_MDICHILD) return DefMDIChildProcA(window, msg, wp, lp);
    return DefWindowProcA(window, msg, wp, lp);
  }
  // The last message of a window. It bypasses WndProc, so overrides do not see it; work at the end
  // of a window belongs in WM_DESTROY. The window's procedure runs first, then the links are cut,
  // after which Handle can make a new window.
  if (msg == WM_NCDESTROY) {
    WNDPROC old = self->oldProc_;
    LRESULT r = old ? CallWindowProcA(old, window, msg, wp, lp) : DefWindowProcA(window, msg, wp, lp);
    ControlWindows().erase(window);
    self->handle_ = nullptr;
    self->oldProc_ = nullptr;
    self->mouseCapture_ = nullptr;
    return r;
  }
  // No error may cross the system's window code: an error that ends the
  // handling of a message is shown by the application, and the message
  // counts as handled.
  try {
    return self->WndProc(msg, wp, lp);
  } catch (const RuntimeError& e) {
    Application().HandleException(e);
  } catch (const std::bad_alloc&) {
    Application().HandleException(RuntimeError(ErrorKind::OutOfMemory, "Out of memory"));
  }
  return 0;
}

// ---- TControlCanvas ------------------------------------------------------

TControlCanvas::TControlCanvas(TWinControl& control) : control_(control) {}

TControlCanvas::~TControlCanvas() {
  // Released here and not left to the base class: once this destructor has ended, virtual calls no
  // longer reach this class's ReleaseDC.
  ReleaseHandle();
  LiveControlCanvases().erase(this);
}

void TControlCanvas::CreateHandle() {
  // The window is kept beside its context because a context must be returned to the window it came
  // from, and the control may have another one by then.
  window_ = control_.Handle();
  if (!window_) return;
  dc_ = GetDC(window_);
  ownsDC_ = dc_ != nullptr;
  if (dc_) LiveControlCanvases().insert(this);
}

void TControlCanvas::ReleaseDC() {
  if (dc_ && window_) ::ReleaseDC(window_, dc_);
  LiveControlCanvases().erase(this);
}

void TControlCanvas::FreeDeviceContexts() {
  // Works on a copy, as releasing a canvas takes it out of the set and would upset a loop over the
  // set itself.
  std::vector<TCanvas*> all(LiveControlCanvases().begin(), LiveControlCanvases().end());
  for (TCanvas* c : all) c->ReleaseHandle();
}

// ---- TGraphicControl -----------------------------------------------------

class TGraphicControl::GraphicCanvas : public TCanvas {
 public:
  explicit GraphicCanvas(TGraphicControl& control) : control_(control) {}
  ~GraphicCanvas() override {
    ReleaseHandle();
    LiveControlCanvases().erase(this);
  }

 protected:
  void CreateHandle() override {
    TWinControl* parent = control_.Parent();
    window_ = parent ? parent->Handle() : nullptr;
    if (!window_) return;
    dc_ = GetDC(window_);
    if (!dc_) return;
    ownsDC_ = true;
    // The origin moves first, so drawing at (0, 0) lands on the control's corner and the clipping
    // below can be given in the control's own coordinates.
    SetViewportOrgEx(dc_, control_.Left(), control_.Top(), nullptr);
    IntersectClipRect(dc_, 0, 0, control_.Width(), control_.Height());
    LiveControlCanvases().insert(this);
  }
  void ReleaseDC() override {
    if (dc_ && window_) {
      // The origin and clipping are put back first, as some windows keep one context and its
      // settings between uses.
      SetViewportOrgEx(dc_, 0, 0, nullptr);
      SelectClipRgn(dc_, nullptr);
      ::ReleaseDC(window_, dc_);
    }
    LiveControlCanvases().erase(this);
  }

 private:
  TGraphicControl& control_;
  HWND window_ = nullptr;
};

TGraphicControl::TGraphicControl() { color_ = clBtnFace; }
TGraphicControl::~TGraphicControl() { delete canvas_; }

TCanvas& TGraphicControl::Canvas() {
  if (!canvas_) canvas_ = new GraphicCanvas(*this);
  return *canvas_;
}

void TGraphicControl::PaintOn(HDC dc) {
  int saved = SaveDC(dc);
  // The offset adds to the origin the parent's context already has, where setting it outright
  // would lose one. SaveDC and RestoreDC undo it together with the clipping, so the next sibling
  // starts from the parent's coordinates.
  OffsetViewportOrgEx(dc, left_, top_, nullptr);
  IntersectClipRect(dc, 0, 0, width_, height_);
  TCanvas& canvas = Canvas();
  canvas.SetHandle(dc);
  Paint();
  // The context is only lent for this paint, so the canvas lets go of it before the parent's state
  // is restored.
  canvas.SetHandle(nullptr);
  RestoreDC(dc, saved);
}

}  // namespace tailrun
