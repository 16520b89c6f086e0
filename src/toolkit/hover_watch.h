// The pointer leaving a windowless control: its parent routes mouse moves
// only to the control under the pointer, so a control that shows a hover
// state (flat buttons) watches the pointer with a thread timer until it
// has left (its bounds or its shape), then calls back.
#pragma once
#include <functional>

#include "toolkit/controls.h"

namespace tailrun {

class HoverWatch {
 public:
  HoverWatch() = default;
  ~HoverWatch() { Stop(); }
  HoverWatch(const HoverWatch&) = delete;
  HoverWatch& operator=(const HoverWatch&) = delete;

  // Starts watching (nothing when already watching); left() runs once the
  // pointer is outside the control's bounds.
  void Start(TControl& control, std::function<void()> left);
  void Stop();

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
  TControl* control_ = nullptr;
  std::function<void()> left_;
  UINT_PTR timer_ = 0;
};

}  // namespace tailrun
