// Labels: windowless text controls painted by their parent. TCustomLabel
// draws its caption with alignment, vertical layout, word wrap and an
// optional transparent background, and sizes itself to the text when
// AutoSize is on. TRotateLabel draws the text at an angle (Escapement, in
// degrees counter-clockwise) and with a raised or recessed 3-D look.
#pragma once
#include <string>

#include "toolkit/controls.h"

namespace tailrun {

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum TTextStyle : uint8_t { tsNone, tsRaised, tsRecessed };

class TCustomLabel : public TGraphicControl {
 public:
  TCustomLabel();
  // A new caption, the same text too, is drawn at once.
  void SetCaption(const std::string& text) override;
  // The label redraws itself in the enabled or the disabled look.
  void SetEnabled(bool v) override;
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);

 protected:
  void Paint() override;
  void FontChanged() override;
  // Sizes the label to its text when AutoSize is on.
  virtual void AdjustBounds();
  // The size of the text on a screen context (wrapped at the width when
  // WordWrap is on).
  void MeasureText(int& width, int& height);
  void PaintBackground(HDC dc);

  bool autoSize_ = true;
  bool wordWrap_ = false;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool transparent_ = false;
};

class TRotateLabel : public TCustomLabel {
 public:
  int Escapement() const { return escapement_; }
  // Kept within -359..359 degrees.
  void SetEscapement(int degrees);
  TTextStyle TextStyle() const { return textStyle_; }
  void SetTextStyle(TTextStyle s);
  TColor UpperColor() const { return upperColor_; }
  void SetUpperColor(TColor c);
  TColor LowerColor() const { return lowerColor_; }
  void SetLowerColor(TColor c);

 protected:
  void Paint() override;
  void AdjustBounds() override;

 private:
  // The extent of the unrotated one-line text and of its rotated box.
  void RotatedExtent(int& textWidth, int& textHeight, int& boxWidth, int& boxHeight);
  int escapement_ = 0;
  TTextStyle textStyle_ = tsNone;
  TColor upperColor_ = static_cast<TColor>(0x80000014);  // clBtnHighlight
  TColor lowerColor_ = static_cast<TColor>(0x80000010);  // clBtnShadow
};

}  // namespace tailrun
