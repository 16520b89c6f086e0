// Checks of the window toolkit on its own, under Wine and Xvfb: real
// windows, the messages a click produces, canvas drawing read back,
// windowless children found by hit testing, timers in modal loops, modal
// forms and close actions, the message dialog in the toolkit's loop, the
// fonts of owner-drawn tabs.
// Prints one line per check and exits with the number of failures.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/desktop.h"
#include "toolkit/forms.h"
#include "toolkit/panels.h"
#include "toolkit/tab_control.h"

using namespace tailrun;

namespace {

int gFailures = 0;
void Check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  std::fflush(stdout);
  if (!ok) ++gFailures;
}

// Runs the toolkit's loop for a while.
void Pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  SetTimer(nullptr, 0, 10, nullptr);
  Application().RunModal(nullptr, [&] { return GetTickCount() >= end; });
}

struct Seen {
  int clicks = 0, downs = 0, x = -1, y = -1, button = -1, childClicks = 0, ticks = 0, resizes = 0, closes = 0;
  TShiftState shift = 0;
} seen;

class Box : public TGraphicControl {
 public:
  TColor fill = 0x0000FF;
 protected:
  void Paint() override {
    Canvas().Brush.Color = fill;
    Canvas().FillRect(TRect{0, 0, Width(), Height()});
  }
};

// A panel whose painting the check calls directly.
class OpenPanel : public TPanel {
 public:
  using TPanel::PaintWindow;
};

// A bevel drawn ring by ring over the whole width, each ring a rectangle
// one pixel inside the one before (the reference of the panel's bevels).
void RingByRing(HDC dc, RECT& r, COLORREF topLeft, COLORREF bottomRight, int w) {
  HPEN a = CreatePen(PS_SOLID, 1, topLeft), b = CreatePen(PS_SOLID, 1, bottomRight);
  HGDIOBJ old = SelectObject(dc, a);
  for (int i = 0; i < w; ++i) {
    SelectObject(dc, a);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, b);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left - 1, r.bottom - 1);
    InflateRect(&r, -1, -1);
  }
  SelectObject(dc, old);
  DeleteObject(a);
  DeleteObject(b);
}

// The pixels of a w x h bitmap that draw() paints, white before.
template <typename Draw>
std::string PixelsOf(int w, int h, Draw draw) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, w, h};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  draw(dc);
  GdiFlush();
  std::string pixels(static_cast<const char*>(bits), size_t(w) * h * 4);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

void PostClick(HWND w, int x, int y, WPARAM keys = 0) {
  PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
  PostMessageA(w, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}

}  // namespace

int main() {
  TForm form;
  form.SetCaption("toolkit check");
  form.SetBounds(50, 50, 300, 200);
  form.SetClientWidth(240);
  form.SetClientHeight(160);
  form.SetColor(0xFFFFFF);
  form.OnClick = [](TComponent*) { ++seen.clicks; };
  form.OnMouseDown = [](TComponent*, TMouseButton b, TShiftState s, int x, int y) {
    ++seen.downs;
    seen.button = b, seen.shift = s, seen.x = x, seen.y = y;
  };
  form.OnResize = [](TComponent*) { ++seen.resizes; };
  Box box;
  box.SetBounds(150, 100, 40, 30);
  box.SetParent(&form);
  box.OnClick = [](TComponent*) { ++seen.childClicks; };
  form.Show();
  Pump(300);
  Check(form.HandleAllocated() && IsWindowVisible(form.Handle()), "the form is shown");
  Check(form.ClientWidth() == 240 && form.ClientHeight() == 160, "client size set through the frame");

  // Drawing on the form's canvas, read back.
  TCanvas& c = form.Canvas();
  c.Brush.Color = 0x00FF00;
  c.FillRect(TRect{10, 10, 20, 20});
  Check(c.Pixel(15, 15) == 0x00FF00 && c.Pixel(25, 15) == 0xFFFFFF, "FillRect and Pixel");
  c.Pen.Color = 0x0000FF;
  c.MoveTo(30, 30);
  c.LineTo(40, 30);
  Check(c.Pixel(30, 30) == 0x0000FF && c.Pixel(39, 30) == 0x0000FF && c.Pixel(40, 30) == 0xFFFFFF,
        "LineTo leaves out the end point");
  c.Brush.Style = bsClear;
  c.FillRect(TRect{50, 50, 60, 60});
  Check(c.Pixel(55, 55) == 0xFFFFFF, "a clear brush fills nothing");
  c.Brush.Style = bsSolid;
  c.Brush.Color = 0xFF0000;
  c.Ellipse(60, 10, 100, 50);
  Check(c.Pixel(80, 30) == 0xFF0000 && c.Pixel(80, 10) == 0x0000FF, "Ellipse with pen and brush");
  c.Brush.Color = 0x808080;
  c.FloodFill(80, 30, 0x0000FF, fsBorder);
  Check(c.Pixel(80, 30) == 0x808080 && c.Pixel(62, 12) == 0xFFFFFF, "FloodFill to the border");
  c.Font.SetColor(0x000000);
  c.Brush.Color = 0x00FFFF;
  c.TextOut(10, 120, "Hg");
  Check(c.TextWidth("Hg") > 5 && c.TextHeight("Hg") > 5, "text extent");
  Check(c.Pixel(10, 120) == 0x00FFFF, "TextOut paints the background with a solid brush");

  // Bitmaps: draw, copy with the copy mode.
  TBitmap bmp;
  bmp.SetSize(8, 8);
  bmp.Canvas().Brush.Color = 0x123456;
  bmp.Canvas().FillRect(TRect{0, 0, 8, 8});
  Check(bmp.Canvas().Pixel(3, 3) == 0x123456, "bitmap canvas");
  c.Draw(200, 10, bmp);
  Check(c.Pixel(204, 14) == 0x123456, "Draw a bitmap");
  c.CopyMode = NOTSRCCOPY;
  c.CopyRect(TRect{200, 30, 208, 38}, bmp.Canvas(), TRect{0, 0, 8, 8});
  Check(c.Pixel(204, 34) == (0xFFFFFF ^ 0x123456), "CopyRect with the copy mode");
  c.CopyMode = SRCCOPY;
  bmp.SetSize(16, 8);
  Check(bmp.Canvas().Pixel(3, 3) == 0x123456 && bmp.Width() == 16, "resizing keeps the pixels");

  // The messages of a click: the form's events; a windowless child's.
  PostClick(form.Handle(), 20, 30, MK_SHIFT);
  Pump(200);
  Check(seen.clicks == 1 && seen.downs == 1, "a click on the form: press and click");
  Check(seen.x == 20 && seen.y == 30 && seen.button == mbLeft && (seen.shift & ssShift), "press values");
  PostClick(form.Handle(), 160, 110);
  Pump(200);
  Check(seen.childClicks == 1 && seen.clicks == 1, "a click on a windowless child goes to the child");
  form.Repaint();
  Check(form.Canvas().Pixel(160, 110) == 0x0000FF, "the parent paints its windowless child");

  // Timers tick in modal loops; resizing raises the resize event.
  TTimer timer;
  timer.SetInterval(30);
  timer.SetOnTimer([](TComponent*) { ++seen.ticks; });
  Pump(400);
  Check(seen.ticks >= 3, "a timer ticks while the loop runs");
  timer.SetEnabled(false);
  int ticks = seen.ticks;
  Pump(200);
  Check(seen.ticks == ticks, "a disabled timer does not tick");
  int resizes = seen.resizes;
  form.SetWidth(320);
  Check(seen.resizes > resizes && form.Width() == 320, "resizing raises OnResize");

  // Modal forms: a modal result ends the loop; closing proposes caHide.
  TForm dialog;
  dialog.SetCaption("modal check");
  dialog.SetBounds(100, 100, 200, 120);
  static TForm* dlg = &dialog;
  TTimer closer;
  closer.SetInterval(150);
  closer.SetOnTimer([](TComponent*) { dlg->ModalResult = 6; });
  TModalResult r = dialog.ShowModal();
  closer.SetEnabled(false);
  Check(r == 6 && !IsWindowVisible(dialog.Handle()), "ShowModal returns the modal result");
  Check(IsWindowEnabled(form.Handle()), "the other windows are enabled again");
  dialog.OnClose = [](TComponent*, TCloseAction& a) {
    ++seen.closes;
    if (seen.closes == 1) a = caNone;
  };
  closer.SetOnTimer([](TComponent*) { PostMessageA(dlg->Handle(), WM_CLOSE, 0, 0); });
  closer.SetEnabled(true);
  r = dialog.ShowModal();
  closer.SetEnabled(false);
  Check(seen.closes == 2 && r == mrCancel, "a close action of caNone keeps a modal form open");
  dialog.OnClose = [](TComponent*, TCloseAction& a) { a = caNone; };
  dialog.Show();
  dialog.Close();
  Check(IsWindowVisible(dialog.Handle()), "caNone keeps a form open");
  dialog.OnClose = nullptr;
  dialog.Close();
  Check(!IsWindowVisible(dialog.Handle()), "closing hides a form");

  // The message dialog runs in the toolkit's loop: timers keep ticking.
  seen.ticks = 0;
  timer.SetOnTimer([](TComponent*) {
    if (++seen.ticks == 5) {
      HWND d = FindWindowA("#32770", "Information");
      if (d) PostMessageA(d, WM_COMMAND, IDOK, 0);
    }
  });
  timer.SetEnabled(true);
  int answer = tailrun::platform::ShowMessageDialog("Timers run meanwhile", 2, 4);
  timer.SetEnabled(false);
  Check(answer == 1 && seen.ticks >= 5, "timers tick while a message dialog is open");

  // Fonts.
  Check(!Screen().Fonts().empty(), "the screen's font list");
  TFont f;
  f.SetName("Tahoma");
  f.SetSize(12);
  f.SetStyle(1u << fsBold);
  TFont g;
  g.SetHandle(f.Handle());
  Check(g.Name() == "Tahoma" && g.Size() == 12 && g.Style() == (1u << fsBold), "a font from a GDI font handle");

  // Title bar styles change the frame.
  form.SetBorderStyle(bsDialog);
  Check((GetWindowLongA(form.Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0, "border style");

  // A loop of parents is refused: each control keeps the parent it had.
  TPanel outer, inner;
  outer.SetParent(&form);
  inner.SetParent(&outer);
  outer.SetParent(&inner);
  outer.SetParent(&outer);
  Check(outer.Parent() == &form && inner.Parent() == &outer, "a control cannot go inside its own child");

  // Bevels wider than the panel: the rings past its middle cross it, and
  // those beyond its size show nothing (a width of 2^30 paints at once).
  OpenPanel bevelled;
  bevelled.SetParent(&form);
  bevelled.SetBounds(240, 10, 100, 60);
  bevelled.SetCaption("");
  bevelled.SetBevelInner(bvLowered);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  for (int width : {3, 70, 1 << 30}) {
    bevelled.SetBevelWidth(width);
    const std::string painted = PixelsOf(100, 60, [&](HDC dc) { bevelled.PaintWindow(dc); });
    const std::string expected = PixelsOf(100, 60, [&](HDC dc) {
      RECT r{0, 0, 100, 60};
      RingByRing(dc, r, light, dark, std::min(width, 100));
      if (width < 100) RingByRing(dc, r, dark, light, width);
    });
    Check(painted == expected, ("a panel's bevels of width " + std::to_string(width)).c_str());
  }

  // Owner-drawn tabs: the unselected ones are drawn in the control's font
  // until a font of their own is given.
  TTabControl tabs;
  tabs.SetBounds(10, 50, 220, 60);  // below the panels above
  tabs.Font.SetSize(14);
  tabs.Font.SetStyle(1u << fsBold);
  tabs.Font.SetColor(0x0000FF);
  tabs.SetParent(&form);
  tabs.AddTab("MMMM");
  tabs.AddTab("MMMM");
  tabs.SetTabWidth(90);
  tabs.SetTabIndex(0);
  tabs.SetColor(0xFF0000);
  tabs.SetTabInactiveColor(0x00FF00);
  tabs.Show();
  Pump(300);
  auto pixelsOfColor = [&](int tab, COLORREF colour) {
    RECT r{};
    SendMessageA(tabs.Handle(), TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&r));
    HDC dc = GetDC(tabs.Handle());
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == colour;
    ReleaseDC(tabs.Handle(), dc);
    return n;
  };
  Check(pixelsOfColor(1, 0x00FF00) > 0 && pixelsOfColor(1, 0x0000FF) > 0,
        "an unselected tab is drawn in the control's font until it has one");
  TFont own;
  own.SetColor(0x000000);
  tabs.TabInactiveFont.Assign(own);
  Pump(300);
  Check(pixelsOfColor(1, 0x0000FF) == 0 && pixelsOfColor(1, 0x000000) > 0, "the unselected tabs' own font");
  std::printf("%d failures\n", gFailures);
  return gFailures;
}
