// Push buttons with a picture: TBitBtn is a window of our own class that
// draws its glyph (one to four images side by side) beside its caption,
// closes a modal form with its ModalResult, is clicked by Enter (Default)
// or Escape (Cancel) on its form, and can be dragged (automatic drag mode)
// or moved by the user.
#pragma once
#include <string>

#include "toolkit/controls.h"
#include "toolkit/forms.h"

namespace tailrun {

enum TBitBtnKind : uint8_t { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TDragMode : uint8_t { dmManual, dmAutomatic };

// The end of a drag: the drop point in the client area of the control
// under the pointer (0, 0 when none).
using TEndDragEvent = void (*)(TComponent* sender, int x, int y);

class TBitBtn : public TWinControl {
 public:
  TBitBtn();
  ~TBitBtn() override;

  TBitmap Glyph;
  // Call after changing Glyph's pixels.
  void GlyphChanged() { Invalidate(); }
  int NumGlyphs() const { return numGlyphs_; }
  // 1 to 4 images; another count keeps the number (the button repaints).
  void SetNumGlyphs(int n);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout l);
  int Spacing() const { return spacing_; }
  void SetSpacing(int s);
  TBitBtnKind Kind() const { return kind_; }
  // A standard kind sets its caption, glyph and modal result, and whether
  // Enter (OK, Yes) or Escape (Cancel) clicks the button.
  void SetKind(TBitBtnKind k);
  TModalResult ModalResult = mrNone;
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel = false;
  TDragMode DragMode = dmManual;

  TNotifyEvent OnStartDrag = nullptr;
  TEndDragEvent OnEndDrag = nullptr;
  // A start-drag handler given this way makes the button drag by itself
  // (automatic drag mode): pressing the mouse on it starts the drag.
  void SetOnStartDrag(TNotifyEvent e) {
    OnStartDrag = e;
    DragMode = dmAutomatic;
  }
  // The owner-drawn face shows a new caption at once.
  void SetCaption(const std::string& text) override;

  void Click() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Lets the user move the button with the mouse inside its parent.
  void StartMove();

  // Enter and Escape on a form: clicks the focused button, the form's
  // default button or its cancel button. True when a button was clicked.
  static bool DialogKey(TWinControl* focused, uint16_t key);

  // What a system push button does with the messages the toolkit leaves
  // to it: the press, its tracking and release, the space key, BM_CLICK.
  LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void PaintWindow(HDC dc) override;

 private:
  void DrawItem(const DRAWITEMSTRUCT& item);
  void DrawGlyph(HDC dc, int x, int y, int image);
  void EndDrag(POINT screen);
  // Shows the face pressed or raised (drawn at once, as the press goes on).
  void SetPushed(bool pushed);
  // The end of a press by the mouse or the space key: clicked when the
  // face was down.
  void ReleasePress(bool click);
  bool pushed_ = false;  // the face is drawn pressed
  bool held_ = false;    // a press by the mouse or the space key goes on
  bool focused_ = false;  // the window has the keyboard focus (asking costs a request)
  HFONT windowFont_ = nullptr;  // what WM_SETFONT gave the window
  int numGlyphs_ = 1;
  TButtonLayout layout_ = blGlyphLeft;
  int spacing_ = 4;
  TBitBtnKind kind_ = bkCustom;
  bool default_ = false;
  bool dragging_ = false;
};

}  // namespace tailrun
