// Radio buttons: the radio buttons with the same parent form one group, in
// which at most one is checked. Checking one (by a click or by the program)
// unchecks the others and then raises its click event; unchecking raises
// nothing.
#pragma once
#include <windows.h>

#include "toolkit/controls.h"

namespace tailrun {

class TRadioButton : public TWinControl {
 public:
  TRadioButton();
  bool Checked() const { return checked_; }
  void SetChecked(bool v);

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  // The box's background is its parent's colour; its text the font's.
  HBRUSH ParentColorBrush(HDC dc);

 private:
  bool checked_ = false;
};

}  // namespace tailrun
