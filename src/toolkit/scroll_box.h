// TScrollBox: a container whose children scroll. Each scroll bar has an
// increment (arrow step), a margin kept beyond the last control, a
// position, a range, a tracking flag (scroll while the thumb is dragged)
// and a visible flag. With AutoScroll the range follows the children.
#pragma once
#include "toolkit/controls.h"
#include "toolkit/panels.h"

namespace tailrun {

// The border of a scroll box: the panels' border style (bsNoBorder,
// bsSingleBorder).
using TScrollBoxBorder = TBorderStyle;

struct TControlScrollBar {
  uint16_t increment = 8;
  uint16_t margin = 0;
  int position = 0;
  int range = 0;
  bool tracking = false;
  bool visible = true;
};

class TScrollBox : public TWinControl {
 public:
  TScrollBox();

  // kind 0 horizontal, 1 vertical.
  TControlScrollBar& Bar(int kind) { return bars_[kind ? 1 : 0]; }
  int Position(int kind) const { return bars_[kind ? 1 : 0].position; }
  void SetPosition(int kind, int position);
  void SetRange(int kind, int range);
  void SetBarVisible(int kind, bool visible);
  // The margin kept beyond the farthest child; the bars follow it.
  void SetMargin(int kind, uint16_t margin);
  // A scroll bar as it stands once its range follows the children.
  const TControlScrollBar& CurrentBar(int kind) {
    UpdateRange();
    return Bar(kind);
  }
  bool AutoScroll = true;
  TScrollBoxBorder BorderStyle() const { return border_; }
  void SetBorderStyle(TScrollBoxBorder b);
  // Recomputes the ranges (with AutoScroll) and shows the scroll bars.
  void UpdateScrollBars();
  // Recomputes the ranges from the children (with AutoScroll).
  void UpdateRange();
  // Raises OnResize once per new size (showing a scroll bar resizes the
  // client area again).
  void Resize() override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void AlignControls() override;

 private:
  void ScrollMessage(int kind, int code);
  int Page(int kind);
  TControlScrollBar bars_[2];
  TScrollBoxBorder border_ = bsSingleBorder;
  bool updating_ = false;
  int resizedWidth_ = -1, resizedHeight_ = -1;
};

}  // namespace tailrun
