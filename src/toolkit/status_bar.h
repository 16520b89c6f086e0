// TStatusBar: a row of text panels over the system's status bar, or one
// simple panel. It sits at the bottom of its parent unless aligned
// otherwise; the panels keep text, width and alignment.
#pragma once
#include <string>
#include <vector>

#include "toolkit/controls.h"

namespace tailrun {

struct TStatusPanel {
  std::string text;
  int width = 50;
  int alignment = 0;  // 0 left, 1 right, 2 centre
};

class TStatusBar : public TWinControl {
 public:
  TStatusBar();

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // The panel at an index, or null outside the panels.
  const TStatusPanel* Panel(int index) const;
  void AddPanel(const std::string& text);
  void Clear();
  void UpdatePanel(int index, const TStatusPanel& p);

  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool v);
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& text);
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool v);

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void UpdateParts();
  std::vector<TStatusPanel> panels_;
  bool simplePanel_ = false, sizeGrip_ = true;
  std::string simpleText_;
};

}  // namespace tailrun
