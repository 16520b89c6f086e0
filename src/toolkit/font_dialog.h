// TFontDialog: the system's font-selection dialog over the active window.
// Execute presets the dialog with Font (and its colour with fdEffects),
// and after OK takes the chosen face, size, style, character set and
// colour into Font. With fdApplyButton the dialog has an Apply button,
// which takes the font shown into Font and raises OnApply while the
// dialog stays open.
#pragma once
#include "toolkit/component.h"
#include "toolkit/graphics.h"

namespace tailrun {

// Option elements 0..15.
enum TFontDialogOption : uint8_t {
  fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts,
  fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize,
  fdScalableOnly, fdApplyButton,
};
using TFontDialogOptions = uint16_t;

class TFontDialog : public TComponent {
 public:
  TFont Font;
  int MinFontSize = 0;
  int MaxFontSize = 0;
  TFontDialogOptions Options = 1u << fdEffects;
  TNotifyEvent OnApply = nullptr;

  // Runs the dialog; true when the user confirmed a font.
  bool Execute();

  // Takes a LOGFONT (and the colour) the dialog shows into Font.
  void TakeFont(const LOGFONTA& lf, COLORREF color, int pointTenths);
};

}  // namespace tailrun
