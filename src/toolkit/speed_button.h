// TSpeedButton: a windowless tool-bar button with a glyph. Buttons of one
// parent with the same nonzero GroupIndex are mutually exclusive: pressing
// one puts it down and the others of its group up; with AllowAllUp the
// down one comes up again when pressed. A button of group 0 never stays
// down; SetDown(false) puts any button up. A flat button draws its edge only while the mouse is over it or
// it is down.
#pragma once
#include "toolkit/glyph_button.h"
#include "toolkit/hover_watch.h"

namespace tailrun {

class TSpeedButton : public TGlyphButton {
 public:
  TSpeedButton();

  bool Down() const { return down_; }
  void SetDown(bool down);
  // How many times the down state has changed, by the program or a click.
  uint32_t DownChanges() const { return downChanges_; }
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);

  void SetCaption(const std::string& text) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 protected:
  void Paint() override;

 private:
  // The others of the group come up (this one went down), or take over
  // AllowAllUp.
  void UpdateGroup(bool allowAllUpOnly);
  void PutDown(bool down) {
    if (down != down_) ++downChanges_;
    down_ = down;
  }
  uint32_t downChanges_ = 0;
  bool down_ = false, allowAllUp_ = false, flat_ = false;
  bool pressed_ = false;  // the left button is held on it
  bool mouseInside_ = false;
  HoverWatch hover_;
  int groupIndex_ = 0;
};

}  // namespace tailrun
