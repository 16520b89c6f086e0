// TScrollBar: the system's scroll-bar control with a range, a position and
// the steps of arrow and page clicks. A user's scroll first raises
// OnScroll (which may change the new position), then moves the thumb;
// every change of the position, by the user or by SetPosition, raises
// OnChange.
#pragma once
#include "toolkit/controls.h"

namespace tailrun {

enum TScrollBarKind : uint8_t { sbHorizontal = 0, sbVertical = 1 };

using TScrollEvent = void (*)(TComponent* sender, TScrollCode code, int& position);

class TScrollBar : public TWinControl {
 public:
  TScrollBar();

  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind k);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int v) { SetParams(position_, v, max_); }
  void SetMax(int v) { SetParams(position_, min_, v); }
  void SetPosition(int v) { SetParams(v, min_, max_); }
  void SetParams(int position, int min, int max);
  uint16_t SmallChange = 1;
  uint16_t LargeChange = 1;

  TNotifyEvent OnChange = nullptr;
  TScrollEvent OnScroll = nullptr;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Scroll(int code, int trackPos);
  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0, max_ = 100, position_ = 0;
};

}  // namespace tailrun
