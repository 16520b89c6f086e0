// TTabControl: a row of tabs over the system's tab control. The tab texts
// are kept here so that a recreated window gets them back; styles that the
// system control cannot draw (colours and a font for the unselected tabs)
// make the tabs owner-drawn. Controls placed on it are its children.
#pragma once
#include <string>
#include <vector>

#include "toolkit/controls.h"

namespace tailrun {

class TTabControl : public TWinControl {
 public:
  TTabControl();

  int TabCount() const { return static_cast<int>(tabs_.size()); }
  // The text of a tab; an index outside the tabs raises the list-index error.
  const std::string& Tab(int index) const;
  void SetTab(int index, const std::string& text);
  void AddTab(const std::string& text);
  // Inserts before position (at the end when position is the count).
  void InsertTab(int position, const std::string& text);
  void DeleteTab(int index);

  int TabIndex() const;
  // Selects a tab (-1 none) and raises OnChange when the selection changed.
  void SetTabIndex(int index);

  // Style flags; changing one restyles the window.
  bool HotTrack() const { return hotTrack_; }
  bool MultiLine() const { return multiLine_; }
  bool ScrollOpposite() const { return scrollOpposite_; }
  bool ButtonStyle() const { return buttonStyle_; }
  bool FlatButtons() const { return flatButtons_; }
  bool FlatSeperators() const { return flatSeperators_; }
  bool FocusButtons() const { return focusButtons_; }
  bool VerticalTabs() const { return verticalTabs_; }
  int TabPosition() const { return tabPosition_; }  // 0 top or left, 1 bottom or right
  int TabHeight() const { return tabHeight_; }
  int TabWidth() const { return tabWidth_; }
  void SetHotTrack(bool v) { Restyle(hotTrack_, v); }
  void SetMultiLine(bool v) { Restyle(multiLine_, v); }
  void SetScrollOpposite(bool v) { Restyle(scrollOpposite_, v); }
  void SetButtonStyle(bool v) { Restyle(buttonStyle_, v); }
  void SetFlatButtons(bool v) { Restyle(flatButtons_, v); }
  void SetFlatSeperators(bool v) { Restyle(flatSeperators_, v); }
  void SetFocusButtons(bool v) { Restyle(focusButtons_, v); }
  void SetVerticalTabs(bool v) { Restyle(verticalTabs_, v); }
  void SetTabPosition(int v);
  void SetTabHeight(int v);
  void SetTabWidth(int v);

  TColor TabInactiveColor() const { return inactiveColor_; }
  void SetTabInactiveColor(TColor c);
  // The font of the unselected tabs (the control's Font until one is set).
  TFont TabInactiveFont;
  void InactiveFontChanged();
  // The font the unselected tabs are drawn with.
  TFont& InactiveTabFont() { return inactiveFontSet_ ? TabInactiveFont : Font; }
  void SetColor(TColor c) override;

  // The area below (or beside) the tabs, in client coordinates.
  TRect DisplayRect();

  TNotifyEvent OnChange = nullptr;
  virtual void Change();

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Restyle(bool& flag, bool v);
  bool OwnerDrawn() const { return ownerDraw_; }
  void ApplyItemSize();
  void DrawTab(const DRAWITEMSTRUCT& d);
  std::vector<std::string> tabs_;
  int selected_ = -1;
  bool hotTrack_ = false, multiLine_ = false, scrollOpposite_ = false, buttonStyle_ = false, flatButtons_ = false,
       flatSeperators_ = false, focusButtons_ = false, verticalTabs_ = false, ownerDraw_ = false;
  bool inactiveFontSet_ = false;  // TabInactiveFont was given
  int tabPosition_ = 0, tabHeight_ = 0, tabWidth_ = 0;
  TColor inactiveColor_ = clBtnFace;
};

}  // namespace tailrun
