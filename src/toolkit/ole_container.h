// The window of an OLE container: a plain child window with an optional
// single border, on which the embedded object is shown when it is run.
#pragma once
#include "toolkit/controls.h"

namespace tailrun {

using TObjectMoveEvent = void (*)(TComponent* sender, const TRect& bounds);

class TOleContainer : public TWinControl {
 public:
  TOleContainer();
  // 0 none, 1 single.
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int style);
  // The object asked to move to these bounds (in the parent's client area).
  TObjectMoveEvent OnObjectMove = nullptr;
  void ObjectMoved(const TRect& bounds);
  // A press gives the container the keyboard focus.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  int borderStyle_ = 1;
};

}  // namespace tailrun
