// TTrackBar: the system's track bar (a slider with tick marks and an
// optional selection range). Every change of the position, by the user or
// by SetPosition, raises OnChange.
#pragma once
#include <vector>

#include "toolkit/controls.h"

namespace tailrun {

enum TTrackBarOrientation : uint8_t { trHorizontal = 0, trVertical = 1 };
enum TTickMark : uint8_t { tmBottomRight = 0, tmTopLeft = 1, tmBoth = 2 };
// tsManual sets neither the no-ticks nor the automatic style, so its ticks come from SetTick.
enum TTickStyle : uint8_t { tsNone = 0, tsAuto = 1, tsManual = 2 };

class TTrackBar : public TWinControl {
 public:
  TTrackBar();

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const;
  void SetMin(int v);
  void SetMax(int v);
  // A value outside Min to Max ends at the nearer limit.
  void SetPosition(int v);
  int Frequency() const { return frequency_; }
  void SetFrequency(int v);
  int LineSize() const { return lineSize_; }
  void SetLineSize(int v);
  int PageSize() const { return pageSize_; }
  void SetPageSize(int v);
  int SelStart() const { return selStart_; }
  int SelEnd() const { return selEnd_; }
  void SetSelStart(int v);
  void SetSelEnd(int v);
  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation o);
  TTickMark TickMarks() const { return tickMarks_; }
  void SetTickMarks(TTickMark t);
  TTickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(TTickStyle t);
  // Adds one tick; the class offers no way to remove it.
  void SetTick(int value);

  TNotifyEvent OnChange = nullptr;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  // The window's position taken over; OnChange when it moved.
  void Changed();
  void RangeChanged();
  // The position kept; OnChange when it moved.
  void MoveTo(int v);
  void Restyle();
  int min_ = 0, max_ = 10, position_ = 0, frequency_ = 1, lineSize_ = 1, pageSize_ = 2, selStart_ = 0, selEnd_ = 0;
  TTrackBarOrientation orientation_ = trHorizontal;
  TTickMark tickMarks_ = tmBottomRight;
  TTickStyle tickStyle_ = tsAuto;
  std::vector<int> ticks_;
};

}  // namespace tailrun
