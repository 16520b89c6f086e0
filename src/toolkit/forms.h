// Forms (top-level windows, MDI frames and children), the application
// object with its message loop and modal loops, and the screen.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "toolkit/controls.h"

namespace tailrun {

enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TPosition : uint8_t { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
enum TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
enum TTileMode : uint8_t { tbHorizontal, tbVertical };
using TBorderIcons = uint8_t;
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2;

class TMainMenu;

class TCustomForm : public TWinControl {
 public:
  TCustomForm();
  ~TCustomForm() override;

  TCanvas& Canvas() { return *canvas_; }
  TIcon Icon;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle s);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState s);
  TPosition Position = poDesigned;
  bool KeyPreview = false;
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool v);
  TModalResult ModalResult = mrNone;
  TTileMode TileMode = tbHorizontal;

  int ClientWidth() const;
  int ClientHeight() const;
  // Before the window exists, the client area its frame will leave.
  TRect ClientRect() const override;
  void SetClientWidth(int w);
  void SetClientHeight(int h);

  void Show();
  void Close();
  TModalResult ShowModal();
  // Centres the form on the screen from now on, and at once when it shows.
  void ScreenCenter();
  // Removes or restores the caption bar of a single, sizeable or dialog
  // frame (the height follows the caption); a borderless or tool-window
  // form, or one whose caption is already so, keeps its frame.
  void HideTitleBar();
  void ShowTitleBar();
  // Adds or removes one border icon (an element 0..7 of the set).
  void SetBorderIcon(int element, bool on);
  bool Modal() const { return modal_; }
  void SetVisible(bool v) override;

  // MDI frames: the client window and the methods on the children.
  HWND ClientHandle() const { return mdiClient_; }
  int MDIChildCount() const;
  void Cascade();
  void Tile();
  void ArrangeIcons();
  void Next();
  void Previous();

  TCloseEvent OnClose = nullptr;
  TNotifyEvent OnShow = nullptr;
  TNotifyEvent OnHide = nullptr;
  TNotifyEvent OnPaint = nullptr;

  // The menu bar (a main menu owned by this form, or null).
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);

  // Every form made so far (windows or not).
  static const std::vector<TCustomForm*>& Forms();

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void PaintWindow(HDC dc) override;
  void FontChanged() override;
  virtual void Paint();
  void DoClose(TCloseAction& action);
  void ApplyStyle();
  void FrameChanged();
  void UpdateScrollRange();
 public:
  LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void CloseModal();
  TControlCanvas* canvas_;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = (1u << biSystemMenu) | (1u << biMinimize) | (1u << biMaximize);
  TFormStyle formStyle_ = fsNormal;
  TWindowState windowState_ = wsNormal;
  bool autoScroll_ = true;
  bool modal_ = false;
  bool freeAfterModal_ = false;
  HWND mdiClient_ = nullptr;
  int scrollX_ = 0, scrollY_ = 0;
  TMainMenu* menu_ = nullptr;
};

class TForm : public TCustomForm {};

class TTimer : public TComponent {
 public:
  TTimer();
  ~TTimer() override;
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  TNotifyEvent OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent e);
  // A tick: runs OnTimer.
  void Timer();

 private:
  void UpdateTimer();
  uint32_t interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent onTimer_ = nullptr;
  UINT_PTR id_ = 0;
};

class TApplication : public TComponent {
 public:
  TApplication();
  // Runs every message waiting in the queue, then returns.
  void ProcessMessages();
  // Runs one message, or waits for one after the idle work when the queue
  // is empty.
  void HandleMessage();
  // A modal loop: runs messages until done() is true (or the application
  // is ending). The windows of the application other than `modal` are
  // disabled meanwhile; timers and painting keep running.
  void RunModal(HWND modal, const std::function<bool()>& done);
  bool Terminated = false;
  void Terminate();

  // The application's title (the executable's name).
  std::string Title;
  // The long part of the hint of the control under the mouse; a change
  // raises OnHint.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  TNotifyEvent OnHint = nullptr;
  int HintPause = 500;
  int HintHidePause = 2500;
  // The pause before the next hint while one is showing, the hints'
  // background and whether the application shows hints at all.
  int HintShortPause = 50;
  TColor HintColor = clInfoBk;
  bool ShowHint = true;
  // The application's icon (the executable's own at start) and title
  // change the task-bar entry of the application window.
  TIcon Icon;
  bool IconChanged = false;  // the program gave the application an icon
  void SetTitle(const std::string& title);
  // The help file and the calls into the help system; false when it
  // cannot be reached.
  std::string HelpFile;
  bool HelpCommand(UINT command, ULONG_PTR data);
  bool HelpContext(int context);
  bool HelpJump(const std::string& topic);
  void CancelHint();
  // The mouse moved over a control (hint tracking).
  void MouseOver(TControl* control);
  // A control is going away: forget it.
  void ControlDestroyed(TControl* control);

  // Minimizes every shown form.
  void Minimize();
  // Shows an error that ended the handling of a window message.
  void HandleException(const RuntimeError& error);

  // The hidden window that receives timer and hint messages.
  HWND UtilityWindow() const { return utility_; }
  // The application's own top-level window (off the screen): the owner of
  // dialogs that open while none of the program's windows is active.
  HWND Handle() const { return handle_; }

 private:
  bool ProcessMessage(MSG& msg);
  void Idle();
  static LRESULT CALLBACK UtilityProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
  void ShowHintWindow();
  HWND utility_ = nullptr;
  HWND handle_ = nullptr;
  HWND hintWindow_ = nullptr;
  TControl* hintControl_ = nullptr;
  std::string hint_;
  std::string hintShown_;
};

// The application object (made on first use: the first window, dialog,
// message box, timer or message loop; it initialises the common controls
// and registers the toolkit's window classes).
TApplication& Application();
// Registers the common controls' window classes, before the first window
// is made (the application's, or a control's).
void InitCommonControlsOnce();

// The short part of a hint (before '|') and the long part (after it, or the
// whole hint when it has no '|').
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

class TScreen {
 public:
  int Width() const;
  int Height() const;
  // The typefaces installed, sorted by name (read once).
  const std::vector<std::string>& Fonts();
  // The application-wide cursor number (0 the default).
  int16_t Cursor() const;
  void SetCursor(int16_t number);
  HCURSOR Cursors(int number) const;

 private:
  std::vector<std::string> fonts_;
  bool fontsRead_ = false;
};
TScreen& Screen();

}  // namespace tailrun
