// Controls: TControl (a rectangle with visibility, colour, font, cursor,
// hint and mouse events), TWinControl (a control that owns a window) and
// TGraphicControl (a windowless control painted by its parent and reached
// by hit testing).
//
// One TWinControl owns one HWND and is found again from it through the
// window's user data. One static window procedure forwards every message to
// the virtual WndProc; what WndProc does not handle goes to DefaultHandler,
// which is the window class's own procedure for subclassed system controls
// and DefWindowProc otherwise. The notifications a parent receives about a
// child (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*,
// WM_HSCROLL/WM_VSCROLL) are reflected to the child as kReflectBase + the
// message, so a control's code stays in its own class.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/graphics.h"

namespace tailrun {

inline constexpr UINT kReflectBase = 0xBC00;

class TWinControl;
class TCustomForm;

// A context menu a control can show; the menu family provides it.
class TPopupMenu : public TComponent {
 public:
  virtual void Popup(int screenX, int screenY) = 0;
};

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent {
 public:
  TControl();
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // The form this control sits on (itself for a form), or null.
  TCustomForm* ParentForm();

  int Left() const { return left_; }
  int Top() const { return top_; }
  virtual int Width() const { return width_; }
  virtual int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return TRect{left_, top_, left_ + width_, top_ + height_}; }
  virtual TRect ClientRect() const { return TRect{0, 0, width_, height_}; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and on a chain of visible parents up to a shown window.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  // How often Visible and Enabled changed, whichever way (a setter, the
  // user, another window): a byte kept with a state holds while its count
  // stays.
  uint32_t VisibleChanges() const { return visibleChanges_; }
  uint32_t EnabledChanges() const { return enabledChanges_; }
  TColor Color() const { return color_; }
  virtual void SetColor(TColor c);
  TFont Font;
  int16_t Cursor = 0;
  std::string Hint;
  bool ShowHint = false;
  // Without a ShowHint of its own a control shows hints when its parent does.
  bool ParentShowHint = true;
  bool ShowsHints() const;
  TPopupMenu* PopupMenu = nullptr;
  TAlign Align() const { return align_; }
  virtual void SetAlign(TAlign a);

  virtual std::string Caption() const { return caption_; }
  virtual void SetCaption(const std::string& text);

  TNotifyEvent OnClick = nullptr;
  TNotifyEvent OnDblClick = nullptr;
  TNotifyEvent OnResize = nullptr;
  TMouseEvent OnMouseDown = nullptr;
  TMouseEvent OnMouseUp = nullptr;
  TMouseMoveEvent OnMouseMove = nullptr;

  virtual void Invalidate();
  virtual void Repaint();
  virtual bool IsWindowed() const { return false; }
  // Whether a client point belongs to the control (a windowless control of
  // another shape than its rectangle says no outside that shape).
  virtual bool HitTest(int /*x*/, int /*y*/) const { return true; }

  // Mouse input (coordinates in the control's client area). The parent
  // calls these for windowless controls after hit testing.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();
  virtual void Resize();

  // Moves the control's recorded position (its parent scrolled).
  void OffsetBy(int dx, int dy) { left_ += dx, top_ += dy; }

  // Client point of this control to screen coordinates and back.
  POINT ClientToScreen(POINT p) const;
  POINT ScreenToClient(POINT p) const;

 protected:
  friend class TWinControl;
  virtual void FontChanged() { Invalidate(); }
  // An aligned control whose bounds were written takes its place again
  // among its siblings at once, as its parent aligns them.
  void KeepAligned();
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  uint32_t visibleChanges_ = 0, enabledChanges_ = 0;
  // Every change of the two states goes through these.
  void PutVisible(bool v) { visibleChanges_ += v != visible_, visible_ = v; }
  void PutEnabled(bool v) { enabledChanges_ += v != enabled_, enabled_ = v; }
  TColor color_ = clBtnFace;
  TAlign align_ = alNone;
  std::string caption_;
  bool clicked_ = false;  // a left press that a release inside turns into a click
};

// The parameters of the window a control creates.
struct TCreateParams {
  std::string className;  // a class of our own (registered) or a system class
  bool ownClass = true;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT classStyle = CS_DBLCLKS;
  HWND parent = nullptr;
  HMENU id = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  std::string caption;
};

class TWinControl : public TControl {
 public:
  TWinControl();
  ~TWinControl() override;

  bool IsWindowed() const override { return true; }
  HWND Handle();  // creates the window when it does not exist
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded() { Handle(); }
  // Destroys the window (and its children's); the object stays and makes
  // a new window when one is needed.
  void DestroyHandle();
  void RecreateWnd();
  bool Showing() const override;

  void SetParent(TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool v) override;
  void SetEnabled(bool v) override;
  void SetColor(TColor c) override;
  void SetCaption(const std::string& text) override;
  std::string Caption() const override;
  TRect ClientRect() const override;
  void Invalidate() override;
  void Repaint() override;
  void SetFocus();
  bool Focused() const;

  // The controls that have this one as parent, in the order they were added.
  const std::vector<TControl*>& Controls() const { return controls_; }
  // The child whose window this is (or null).
  TWinControl* FindChild(HWND window) const;
  // The topmost visible windowless child at a client point (or null). A
  // disabled one takes no mouse input, like a disabled window: what falls on
  // it goes to the control beneath (this control when none); only the hint
  // asks for it.
  TControl* ControlAtPos(POINT p, bool allowDisabled = false) const;
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop = false;

  TKeyEvent OnKeyDown = nullptr;
  TKeyEvent OnKeyUp = nullptr;
  TKeyPressEvent OnKeyPress = nullptr;

  // Sends a message through this control's window procedure.
  LRESULT Perform(UINT msg, WPARAM wp, LPARAM lp) { return WndProc(msg, wp, lp); }

  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char& key);

  // The window procedure of every toolkit window.
  static LRESULT CALLBACK StaticWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
  // The control that owns a window, or null.
  static TWinControl* FromHandle(HWND window);
  // Enter and Escape not taken by a key handler go here (the buttons unit
  // clicks a form's default or cancel button); true when used.
  static bool (*DialogKeyHandler)(TWinControl* focused, uint16_t key);

  friend class TControl;

  // What WndProc passes on: the system class's procedure or the
  // default one.
  virtual LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateHandle();
  // Called once the window exists (children get their windows here).
  virtual void CreateWnd();
  virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
  // Paints the client area on the canvas set up by WM_PAINT; a control of
  // our own class fills its colour and paints its windowless children.
  virtual void PaintWindow(HDC dc);
  void PaintControls(HDC dc);
  virtual void AlignControls();
  // The keys a form with KeyPreview sees first.
  bool DoKeyDown(uint16_t& key, TShiftState shift);
  bool DoKeyUp(uint16_t& key, TShiftState shift);
  bool DoKeyPress(char& key);
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  void FontChanged() override;

 public:
  // Reads the bounds back from the window.
  void UpdateBoundsFromWindow();

 protected:

  HWND handle_ = nullptr;
  WNDPROC oldProc_ = nullptr;  // the system class's procedure behind our class over it
  std::vector<TControl*> controls_;
  HBRUSH colorBrush_ = nullptr;
  TControl* mouseCapture_ = nullptr;  // the windowless child that got the press
  bool creating_ = false;
  bool aligning_ = false;  // AlignControls is placing the children

 private:
  void DestroyChildHandles();
  LRESULT MouseMessage(UINT msg, WPARAM wp, LPARAM lp);
};

class TGraphicControl : public TControl {
 public:
  TGraphicControl();
  ~TGraphicControl() override;
  // Draws on the parent's window, offset to the control and clipped to it.
  TCanvas& Canvas();
  // Painted by the parent: dc is the parent's paint context.
  void PaintOn(HDC dc);

 protected:
  virtual void Paint() {}

 private:
  class GraphicCanvas;
  GraphicCanvas* canvas_ = nullptr;
};

// A canvas that draws on a control's window outside painting (the context
// is taken when first needed and given back when the application is idle).
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TWinControl& control);
  ~TControlCanvas() override;
  // Gives back the contexts of every control canvas.
  static void FreeDeviceContexts();

 protected:
  void CreateHandle() override;
  void ReleaseDC() override;

 private:
  TWinControl& control_;
  HWND window_ = nullptr;
};

// Shift state of the keyboard now (and of the mouse-message key flags).
TShiftState KeyboardShiftState();
TShiftState MouseShiftState(WPARAM keys);

}  // namespace tailrun
