/*
 * Runs the system's font dialog on a LOGFONT made from Font and brings the choice back through
 * TakeFont. OK and the Apply button both end there: OK from Execute, Apply from FontHook while the
 * dialog is still open. The hook is a plain function, so Execute hands it the object through
 * lCustData.
 */
#include <windows.h>
#include <commdlg.h>

#include "toolkit/font_dialog.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {

constexpr WORD kApplyButton = 0x402;  // psh3 of the font dialog template

DWORD OptionFlags(TFontDialogOptions o) {
  // Indexed by TFontDialogOption, so the order must follow the enum.
  static const DWORD kFlags[] = {
      CF_ANSIONLY,     CF_TTONLY,      CF_EFFECTS,   CF_FIXEDPITCHONLY, CF_FORCEFONTEXIST, CF_NOFACESEL,
      CF_NOOEMFONTS,   CF_NOSIMULATIONS, CF_NOSIZESEL, CF_NOSTYLESEL,    CF_NOVECTORFONTS,  CF_SHOWHELP,
      CF_WYSIWYG,      CF_LIMITSIZE,   CF_SCALABLEONLY, CF_APPLY};
  DWORD f = 0;
  for (unsigned i = 0; i < 16; ++i)
    if (o & (1u << i)) f |= kFlags[i];
  // What-you-see-is-what-you-get lists fonts both for screen and printer;
  // without a printer context the screen's are listed.
  if (f & CF_WYSIWYG) f &= ~CF_WYSIWYG;
  return f | CF_SCREENFONTS;
}

UINT_PTR CALLBACK FontHook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // Only this message carries the CHOOSEFONTA, so the object's pointer is kept in the dialog
    // window for the later button clicks.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<const CHOOSEFONTA*>(lp)->lCustData);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == kApplyButton && HIWORD(wp) == BN_CLICKED) {
    auto* self = reinterpret_cast<TFontDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (self) {
      LOGFONTA lf{};
      SendMessageA(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&lf));
      HDC dc = GetDC(nullptr);
      // Turns the pixel height into tenths of a point: 13 pixels at 96 per inch give 97.5, rounded
      // to 98, which TakeFont makes 10 points.
      int tenths = MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 720, GetDeviceCaps(dc, LOGPIXELSY));
      ReleaseDC(nullptr, dc);
      // A LOGFONT has no colour, so Apply passes Font's present one.
      self->TakeFont(lf, ColorToRGB(self->Font.Color()), tenths);
      if (self->OnApply) self->OnApply(self);
    }
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void TFontDialog::TakeFont(const LOGFONTA& lf, COLORREF color, int pointTenths) {
  Font.SetName(lf.lfFaceName);
  Font.SetSize((pointTenths + 5) / 10);
  // The four low style bits are cleared first, so a style switched off in the dialog goes away;
  // higher bits are kept.
  TFontStyles style = Font.Style() & ~0x0F;
  // FW_BOLD is 700, so a semi-bold face of 600 does not count as bold.
  if (lf.lfWeight >= FW_BOLD) style |= 1u << fsBold;
  if (lf.lfItalic) style |= 1u << fsItalic;
  if (lf.lfUnderline) style |= 1u << fsUnderline;
  if (lf.lfStrikeOut) style |= 1u << fsStrikeOut;
  Font.SetStyle(style);
  Font.SetCharset(lf.lfCharSet);
  Font.SetColor(static_cast<TColor>(color & 0x00FFFFFF));
}

bool TFontDialog::Execute() {
  LOGFONTA lf{};
  GetObjectA(Font.Handle(), sizeof lf, &lf);
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = GetActiveWindow();
  cf.lpLogFont = &lf;
  // The first flag makes the dialog start from lf; without the second it would ignore lpfnHook.
  cf.Flags = OptionFlags(Options) | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
  cf.rgbColors = ColorToRGB(Font.Color());
  cf.lpfnHook = FontHook;
  cf.lCustData = reinterpret_cast<LPARAM>(this);
  if (cf.Flags & CF_LIMITSIZE) {
    cf.nSizeMin = MinFontSize;
    cf.nSizeMax = MaxFontSize;
  }
  Application().CancelHint();
  // Cancelling takes nothing more, but a font already taken by Apply stays in Font.
  if (!ChooseFontA(&cf)) return false;
  TakeFont(lf, cf.rgbColors, cf.iPointSize);
  return true;
}

}  // namespace tailrun
