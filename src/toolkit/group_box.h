// TGroupBox: a container that draws an etched frame with its caption. It is
// a window of our own class (the system's group-box button passes clicks
// through to its parent), so it receives its own clicks and mouse events.
#pragma once
#include "toolkit/controls.h"

namespace tailrun {

class TGroupBox : public TWinControl {
 public:
  TGroupBox();
  void SetCaption(const std::string& text) override;

 protected:
  void PaintWindow(HDC dc) override;
};

}  // namespace tailrun
