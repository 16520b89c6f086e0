// Check boxes: a box beside a caption, unchecked, checked or (when
// AllowGrayed lets a click reach it) grayed. Every change of the state
// raises the click event, whether the user or the program changes it.
#pragma once
#include <windows.h>

#include "toolkit/controls.h"

namespace tailrun {

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
 public:
  TCheckBox();
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState s);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  // A click goes unchecked, checked, grayed (when allowed), unchecked.
  bool AllowGrayed = false;
  void Toggle();

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  // The box's background is its parent's colour; its text the font's.
  HBRUSH ParentColorBrush(HDC dc);

 private:
  TCheckBoxState state_ = cbUnchecked;
};

}  // namespace tailrun
