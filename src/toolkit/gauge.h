// TGauge: a windowless progress display drawn by its own code as text, a
// horizontal or vertical bar, a pie or a needle, with the percentage shown
// in its font.
#pragma once
#include "toolkit/controls.h"

namespace tailrun {

enum TGaugeKind : uint8_t { gkText = 0, gkHorizontalBar = 1, gkVerticalBar = 2, gkPie = 3, gkNeedle = 4 };
enum TGaugeBorderStyle : uint8_t { gbNone = 0, gbSingle = 1 };

class TGauge : public TGraphicControl {
 public:
  TGauge();

  TGaugeKind Kind() const { return kind_; }
  void SetKind(TGaugeKind k) { kind_ = k, Invalidate(); }
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  int Progress() const { return progress_; }
  void SetMinValue(int v);
  void SetMaxValue(int v);
  void SetProgress(int v);
  TColor BackColor() const { return back_; }
  TColor ForeColor() const { return fore_; }
  void SetBackColor(TColor c) { back_ = c, Invalidate(); }
  void SetForeColor(TColor c) { fore_ = c, Invalidate(); }
  bool ShowText() const { return showText_; }
  void SetShowText(bool v) { showText_ = v, Invalidate(); }
  TGaugeBorderStyle BorderStyle() const { return border_; }
  void SetBorderStyle(TGaugeBorderStyle b) { border_ = b, Invalidate(); }
  // The progress as a whole percentage of the range (0 for an empty range).
  int PercentDone() const;

 protected:
  void Paint() override;

 private:
  TGaugeKind kind_ = gkHorizontalBar;
  int min_ = 0, max_ = 100, progress_ = 0;
  TColor back_ = clWhite, fore_ = clBlack;
  bool showText_ = true;
  TGaugeBorderStyle border_ = gbSingle;
};

}  // namespace tailrun
