// Panels: bevelled containers with an optional caption. Controls name a
// panel as their parent; windowless ones are painted on it.
#pragma once
#include "toolkit/controls.h"
#include "toolkit/labels.h"

namespace tailrun {

enum TPanelBevel : uint8_t { bvNone, bvLowered, bvRaised };
enum TBorderStyle : uint8_t { bsNoBorder, bsSingleBorder };

class TPanel : public TWinControl {
 public:
  TPanel();
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel b);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel b);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int w);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  int ClientWidth() const { return ClientRect().Right; }
  int ClientHeight() const { return ClientRect().Bottom; }
  void SetClientWidth(int w) { SetWidth(w + Width() - ClientWidth()); }
  void SetClientHeight(int h) { SetHeight(h + Height() - ClientHeight()); }
  void SetCaption(const std::string& text) override;
  TRect ClientRect() const override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(HDC dc) override;

 private:
  TPanelBevel bevelInner_ = bvNone;
  TPanelBevel bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  TBorderStyle borderStyle_ = bsNoBorder;
  TAlignment alignment_ = taCenter;
};

}  // namespace tailrun
