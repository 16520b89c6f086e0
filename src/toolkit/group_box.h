// TGroupBox: a container that draws an etched frame with its caption. It is
// a window of our own class (the system's group-box button passes clicks
// through to its parent), so it receives its own clicks and mouse events.
// The frame and the caption line are its non-client area: the client area,
// where children are placed and mouse positions are counted from, begins
// below the caption and inside the frame, with a window or before it.
#pragma once
#include "toolkit/controls.h"

namespace tailrun {

class TGroupBox : public TWinControl {
 public:
  TGroupBox();
  void SetCaption(const std::string& text) override;
  TRect ClientRect() const override;
  // Repaints the frame and the caption with the client area.
  void Invalidate() override;

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void FontChanged() override;

 private:
  // The widths of the frame on each side; the top one holds the caption.
  RECT FrameInsets() const;
  void PaintFrame();
};

}  // namespace tailrun
