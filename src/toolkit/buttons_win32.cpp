#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "toolkit/buttons.h"

namespace tailrun {

namespace {
// The list is built on first use, so it is ready even for a button constructed before this file's
// own statics. It holds plain pointers in order of creation and owns none of them.
std::vector<TBitBtn*>& LiveButtons() {
  static std::vector<TBitBtn*> live;
  return live;
}

constexpr TColor kGlyphBack = 0x008080;  // the glyphs' transparent colour (olive)

struct KindInfo {
  const char* caption;
  TModalResult result;
};
// Indexed by TBitBtnKind, so the rows must keep the order of that enum: bkYes is 4 and finds
// "&Yes" with result 6. Help and Close carry no modal result.
constexpr KindInfo kKinds[] = {
    {"", mrNone},        {"OK", 1},       {"Cancel", 2},  {"&Help", mrNone}, {"&Yes", 6}, {"&No", 7},
    {"&Close", mrNone},  {"Abort", 3},    {"&Retry", 4},  {"&Ignore", 5},    {"&All", 8},
};

void Pen(HDC dc, COLORREF c, int width, const std::vector<POINT>& points) {
  HPEN pen = CreatePen(PS_SOLID, width, c);
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, points.data(), static_cast<int>(points.size()));
  // The pen has to leave the DC before it is deleted, as GDI doesn't delete an object that is
  // still selected.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Our own simple pictures for the standard kinds, 18 x 18 on the
// transparent colour.
void DrawKindGlyph(TBitmap& glyph, TBitBtnKind kind) {
  glyph.SetSize(18, 18);
  HDC dc = glyph.Canvas().Handle();
  RECT all{0, 0, 18, 18};
  HBRUSH back = CreateSolidBrush(ColorToRGB(kGlyphBack));
  ::FillRect(dc, &all, back);
  DeleteObject(back);
  const COLORREF green = RGB(0, 128, 0), red = RGB(192, 0, 0), blue = RGB(0, 0, 160), black = RGB(0, 0, 0);
  switch (kind) {
    case bkOK:
    case bkYes:
      Pen(dc, green, 3, {{3, 9}, {7, 13}, {14, 4}});
      break;
    case bkCancel:
    case bkAbort:
      Pen(dc, red, 3, {{4, 4}, {14, 14}});
      Pen(dc, red, 3, {{14, 4}, {4, 14}});
      break;
    case bkNo: {
      HPEN pen = CreatePen(PS_SOLID, 2, red);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      // The hollow brush leaves the inside of the ring in the background colour, which stays
      // transparent when the glyph is drawn.
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Ellipse(dc, 2, 2, 16, 16);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      Pen(dc, red, 2, {{4, 4}, {14, 14}});
      break;
    }
    case bkHelp:
      Pen(dc, blue, 2, {{5, 6}, {6, 3}, {9, 2}, {12, 3}, {13, 6}, {9, 9}, {9, 12}});
      Pen(dc, blue, 2, {{9, 14}, {9, 16}});
      break;
    case bkClose:
      Pen(dc, black, 1, {{4, 2}, {14, 2}, {14, 16}, {4, 16}, {4, 2}});
      Pen(dc, black, 2, {{11, 8}, {11, 10}});
      break;
    case bkRetry:
      Pen(dc, green, 2, {{14, 6}, {11, 3}, {6, 3}, {3, 6}, {3, 12}, {6, 15}, {11, 15}, {14, 12}});
      Pen(dc, green, 2, {{14, 2}, {14, 6}, {10, 6}});
      break;
    case bkIgnore:
      Pen(dc, blue, 2, {{3, 9}, {15, 9}});
      Pen(dc, blue, 2, {{11, 5}, {15, 9}, {11, 13}});
      break;
    case bkAll:
      Pen(dc, green, 2, {{2, 9}, {5, 12}, {10, 5}});
      Pen(dc, green, 2, {{8, 9}, {11, 12}, {16, 5}});
      break;
    default:
      break;
  }
}
}  // namespace

TBitBtn::TBitBtn() {
  width_ = 75;
  height_ = 25;
  TabStop = true;
  LiveButtons().push_back(this);
  DialogKeyHandler = &TBitBtn::DialogKey;
}

TBitBtn::~TBitBtn() {
  auto& live = LiveButtons();
  // Without this, DialogKey would follow a pointer to a destroyed button.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// A class of our own: the face is all ours, and a window of the system's
// button class would cost its visual style's window properties and
// requests to the window server at every creation and paint.
void TBitBtn::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "TBitBtn";
  p.classStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  // A new window starts raised, without the focus.
  pushed_ = held_ = focused_ = false;
}

void TBitBtn::SetNumGlyphs(int n) {
  if (n >= 1 && n <= 4) numGlyphs_ = n;
  Invalidate();
}
void TBitBtn::SetLayout(TButtonLayout l) {
  layout_ = l;
  Invalidate();
}
void TBitBtn::SetSpacing(int s) {
  spacing_ = s;
  Invalidate();
}
void TBitBtn::SetDefault(bool v) {
  default_ = v;
  Invalidate();
}

void TBitBtn::SetCaption(const std::string& text) {
  TWinControl::SetCaption(text);
  Invalidate();
}

void TBitBtn::SetKind(TBitBtnKind k) {
  kind_ = k;
  if (k != bkCustom && k <= bkAll) {
    SetCaption(kKinds[k].caption);
    ModalResult = kKinds[k].result;
    DrawKindGlyph(Glyph, k);
    numGlyphs_ = 1;
    // The kind's own keys: a button that was OK and is now Cancel is no
    // longer clicked by Enter.
    Cancel = k == bkCancel;
    default_ = k == bkOK || k == bkYes;
  }
  Invalidate();
}

// A bkClose button closes its form whatever its ModalResult is; other kinds pass their result on
// only while the form is modal. The base class's Click comes last, when the form already has its
// result.
void TBitBtn::Click() {
  TCustomForm* form = ParentForm();
  if (kind_ == bkClose && form) {
    form->Close();
  } else if (form && ModalResult != mrNone && form->Modal()) {
    form->ModalResult = ModalResult;
  }
  TWinControl::Click();
}

void TBitBtn::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The button's own notification makes the click (mouse and keyboard alike).
  clicked_ = false;
  TWinControl::MouseUp(button, shift, x, y);
}

void TBitBtn::StartMove() {
  // The press that led here may have left the mouse captured, and the system's own move loop needs
  // it free.
  ReleaseCapture();
  if (HandleAllocated()) SendMessageA(handle_, WM_SYSCOMMAND, 0xF012, 0);
  // The window was moved without SetBounds, so the stored position is read back from it.
  UpdateBoundsFromWindow();
}

bool TBitBtn::DialogKey(TWinControl* focused, uint16_t key) {
  if (!focused || (key != VK_RETURN && key != VK_ESCAPE)) return false;
  // Enter on a focused TBitBtn clicks that button, ahead of the form's default one. Escape goes on
  // to the search even then.
  if (auto* self = dynamic_cast<TBitBtn*>(focused); self && key == VK_RETURN) {
    self->Click();
    return true;
  }
  TCustomForm* form = focused->ParentForm();
  if (!form) return false;
  for (TBitBtn* b : LiveButtons()) {
    // Buttons of other forms, and those hidden or disabled, are passed over, so a later match can
    // still answer the key.
    if (b->ParentForm() != form || !b->Visible() || !b->Enabled() || !b->Showing()) continue;
    if ((key == VK_RETURN && b->default_) || (key == VK_ESCAPE && b->Cancel)) {
      // The loop must end with this click: its handler may create or destroy buttons and so change
      // the list being walked.
      b->Click();
      return true;
    }
  }
  return false;
}

void TBitBtn::EndDrag(POINT screen) {
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
  // once; with the flag still set, that case would end the drag a second time and raise OnEndDrag
  // twice.
  dragging_ = false;
  if (GetCapture() == handle_) ReleaseCapture();
  int x = 0, y = 0;
  if (HWND target = WindowFromPoint(screen)) {
    POINT p = screen;
    ::ScreenToClient(target, &p);
    x = p.x, y = p.y;
  }
  if (OnEndDrag) OnEndDrag(this, x, y);
}

void TBitBtn::DrawGlyph(HDC dc, int x, int y, int image) {
  const int w = Glyph.Width() / numGlyphs_, h = Glyph.Height();
  if (w <= 0 || h <= 0) return;
  // A glyph without the wanted image shows its first one: a pressed button asks for image 2 and
  // gets 0 when there are two images.
  if (image >= numGlyphs_) image = 0;
  uint32_t* bits = Glyph.Bits();
  if (!bits) return;
  const int stride = Glyph.Width();
  // The key colour is taken from the first image and serves the whole strip. Rows run from the
  // top, so the last row is the bottom one.
  const uint32_t transparent = bits[(h - 1) * stride];  // the bottom-left pixel
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      // In a strip 32 wide with two images, column 3 of image 1 in row 0 is at 0 + 16 + 3 = 19.
      // The mask drops the top byte, which is no part of the colour.
      uint32_t v = bits[row * stride + image * w + col] & 0xFFFFFF;
      if (v == (transparent & 0xFFFFFF)) continue;
      SetPixelV(dc, x + col, y + row, RGB((v >> 16) & 255, (v >> 8) & 255, v & 255));
    }
}

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  HBRUSH face = CreateSolidBrush(ColorToRGB(color_));
  ::FillRect(dc, &r, face);
  DeleteObject(face);
  // The black frame takes the outermost pixel, and the rectangle shrinks so that the raised or
  // sunken edge falls inside it.
  if (default_ || focused) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -1, -1);
  }
  DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  RECT content = r;
  InflateRect(&content, -2, -2);
  if (pressed) OffsetRect(&content, 1, 1);

  // The font must be in the DC before the caption is measured, or the size would belong to another
  // font.
  HGDIOBJ oldFont = SelectObject(dc, Font.Handle());
  std::string text = Caption();
  RECT tr{0, 0, 0, 0};
  // DT_CALCRECT only measures. The "&" of an access key isn't counted, just as the later DrawTextA
  // shows it as an underline.
  if (!text.empty()) DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_CALCRECT | DT_SINGLELINE);
  const int tw = tr.right, th = tr.bottom;
  const int gw = Glyph.Empty() ? 0 : Glyph.Width() / numGlyphs_, gh = Glyph.Empty() ? 0 : Glyph.Height();
  const int gap = (gw > 0 && tw > 0) ? spacing_ : 0;
  const int cw = content.right - content.left, ch = content.bottom - content.top;
  int gx, gy, tx, ty;
  if (layout_ == blGlyphLeft || layout_ == blGlyphRight) {
    int total = gw + gap + tw;
    // For a 75 wide button without the frame, content runs from 2 to 73. An 18 wide glyph, a gap
    // of 4 and a 30 wide caption total 52, so start is 2 + 19 / 2 = 11 and the text begins at 33.
    int start = content.left + (cw - total) / 2;
    gy = content.top + (ch - gh) / 2;
    ty = content.top + (ch - th) / 2;
    if (layout_ == blGlyphLeft) gx = start, tx = start + gw + gap;
    else tx = start, gx = start + tw + gap;
  } else {
    int total = gh + gap + th;
    int start = content.top + (ch - total) / 2;
    gx = content.left + (cw - gw) / 2;
    tx = content.left + (cw - tw) / 2;
    if (layout_ == blGlyphTop) gy = start, ty = start + gh + gap;
    else ty = start, gy = start + th + gap;
  }
  // Disabled comes before pressed; the fourth image is not used here.
  if (gw > 0) DrawGlyph(dc, gx, gy, disabled ? 1 : (pressed ? 2 : 0));
  if (tw > 0) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : ColorToRGB(Font.Color()));
    RECT at{tx, ty, tx + tw, ty + th};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &at, DT_SINGLELINE);
  }
  SelectObject(dc, oldFont);
  if (focused) {
    RECT f = r;
    InflateRect(&f, -3, -3);
    DrawFocusRect(dc, &f);
  }
}

LRESULT TBitBtn::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  // The second press of a double click is a press like the first: the
  // system's owner-drawn button would only report it as a double click, and
  // the click it makes would be lost.
  if (msg == WM_LBUTTONDBLCLK) msg = WM_LBUTTONDOWN;
  switch (msg) {
    case kReflectBase + WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) Click();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole face
    case WM_LBUTTONDOWN:
      if (DragMode == dmAutomatic) {
        SetCapture(handle_);
        dragging_ = true;
        if (OnStartDrag) OnStartDrag(this);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (dragging_) {
        ::SetCursor(LoadCursor(nullptr, IDC_NO));
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (dragging_) {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ::ClientToScreen(handle_, &p);
        EndDrag(p);
        return 0;
      }
      // The mouse-up handlers run first, the click after them.
      if (held_) {
        RECT r;
        GetClientRect(handle_, &r);
        const bool inside = PtInRect(&r, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != 0;
        const bool click = pushed_ && inside;
        held_ = false;
        SetPushed(false);
        const LRESULT result = TWinControl::WndProc(msg, wp, lp);
        ReleasePress(click);
        return result;
      }
      break;
    case WM_CAPTURECHANGED:
      if (dragging_ && reinterpret_cast<HWND>(lp) != handle_) {
        POINT p;
        GetCursorPos(&p);
        EndDrag(p);
      }
      break;
    case WM_EXITSIZEMOVE:
      UpdateBoundsFromWindow();
      break;
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

void TBitBtn::PaintWindow(HDC dc) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = (pushed_ ? ODS_SELECTED : 0) | (IsWindowEnabled(handle_) ? 0 : ODS_DISABLED) |
                   (focused_ ? ODS_FOCUS : 0);
  item.hwndItem = handle_;
  item.hDC = dc;
  GetClientRect(handle_, &item.rcItem);
  DrawItem(item);
}

void TBitBtn::SetPushed(bool pushed) {
  if (pushed == pushed_) return;
  pushed_ = pushed;
  if (handle_) RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TBitBtn::ReleasePress(bool click) {
  if (GetCapture() == handle_) ReleaseCapture();
  if (click) Click();
}

LRESULT TBitBtn::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      ::SetFocus(handle_);
      SetCapture(handle_);
      held_ = true;
      SetPushed(true);
      return 0;
    case WM_MOUSEMOVE:
      if ((wp & MK_LBUTTON) && GetCapture() == handle_) {
        RECT r;
        GetClientRect(handle_, &r);
        SetPushed(PtInRect(&r, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != 0);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE) {
        SetCapture(handle_);
        held_ = true;
        SetPushed(true);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wp == VK_SPACE && held_) {
        const bool click = pushed_;
        held_ = false;
        SetPushed(false);
        ReleasePress(click);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lp) != handle_ && held_) {
        held_ = false;
        SetPushed(false);
      }
      break;
    case WM_KILLFOCUS:
      focused_ = false;
      if (held_ && GetCapture() == handle_) ReleaseCapture();
      Invalidate();
      break;
    case WM_SETFOCUS:
      focused_ = true;
      Invalidate();
      break;
    case WM_ENABLE:
      Invalidate();
      break;
    case WM_SETTEXT: {
      const LRESULT result = TWinControl::DefaultHandler(msg, wp, lp);
      Invalidate();
      return result;
    }
    case WM_SETFONT:
      windowFont_ = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(windowFont_);
    case WM_GETDLGCODE:
      return DLGC_BUTTON;
    case BM_CLICK:
      SendMessageA(handle_, WM_LBUTTONDOWN, 0, 0);
      SendMessageA(handle_, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETSTATE:
      return (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(wp != 0);
      return 0;
    default:
      break;
  }
  return TWinControl::DefaultHandler(msg, wp, lp);
}

}  // namespace tailrun
