// TSplitter: a windowless bar between two aligned controls. Dragging it
// with the left button resizes the control aligned on the same side next
// to it (never below MinSize); OnMoved follows the release.
#pragma once
#include "toolkit/controls.h"

namespace tailrun {

class TSplitter : public TGraphicControl {
 public:
  TSplitter();

  bool Beveled() const { return beveled_; }
  void SetBeveled(bool v) {
    beveled_ = v;
    Invalidate();
  }
  // The split cursor follows the direction the bar moves in.
  void SetAlign(TAlign a) override;
  int MinSize = 30;
  TNotifyEvent OnMoved = nullptr;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 protected:
  void Paint() override;

 private:
  // The control aligned on the splitter's side that touches it, or null.
  TControl* FindControl() const;
  TControl* control_ = nullptr;
  int startSize_ = 0, startX_ = 0, startY_ = 0;
  bool moved_ = false;
  bool beveled_ = false;
};

}  // namespace tailrun
