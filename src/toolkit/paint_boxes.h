// TPaintBox: a windowless control that the program paints in its paint
// event; its canvas draws on the parent's window inside the control.
#pragma once
#include "toolkit/controls.h"

namespace tailrun {

class TPaintBox : public TGraphicControl {
 public:
  TPaintBox() { SetBounds(0, 0, 105, 105); }
  TNotifyEvent OnPaint = nullptr;

 protected:
  // The canvas takes the control's font, then the paint event draws.
  void Paint() override {
    Canvas().Font.Assign(Font);
    if (OnPaint) OnPaint(this);
  }
  // The canvas writes text in the control's font.
  void FontChanged() override {
    Canvas().Font.Assign(Font);
    TGraphicControl::FontChanged();
  }
};

}  // namespace tailrun
