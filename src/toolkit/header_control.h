// THeaderControl: a row of resizable column headings over the system's
// header control, with its own canvas. Sections keep text, width,
// alignment, the allow-click flag, minimum and maximum width and a style
// (text or owner-drawn); an owner-drawn section is drawn by OnDrawSection
// on the header's canvas.
#pragma once
#include <string>
#include <vector>

#include "toolkit/controls.h"

namespace tailrun {

enum THeaderSectionStyle : uint8_t { hsText = 0, hsOwnerDraw = 1 };
enum TSectionTrackState : uint8_t { tsTrackBegin = 0, tsTrackMove = 1, tsTrackEnd = 2 };

struct THeaderSection {
  std::string text;
  int width = 50;
  int alignment = 0;  // 0 left, 1 right, 2 centre
  bool allowClick = true;
  int maxWidth = 10000;
  int minWidth = 0;
  THeaderSectionStyle style = hsText;
  // A bound written past the other one stops at it: a minimum above the
  // maximum is the maximum, a maximum below the minimum is the minimum.
  void SetMinWidth(int v) { minWidth = v < maxWidth ? v : maxWidth; }
  void SetMaxWidth(int v) { maxWidth = v > minWidth ? v : minWidth; }
};

using TSectionNotifyEvent = void (*)(TComponent* sender, int section);
using TSectionTrackEvent = void (*)(TComponent* sender, int section, int width, int state);
using TDrawSectionEvent = void (*)(TComponent* sender, int section, const TRect& rect, bool pressed);

class THeaderControl : public TWinControl {
 public:
  THeaderControl();
  ~THeaderControl() override;

  int SectionCount() const { return static_cast<int>(sections_.size()); }
  // The section at an index, or null outside the sections.
  const THeaderSection* Section(int index) const;
  void AddSection(const std::string& text);
  void Clear();
  // Changes a section (the index must name one: see Section).
  void UpdateSection(int index, const THeaderSection& s);

  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v);

  TCanvas& Canvas() { return canvas_; }

  TSectionNotifyEvent OnSectionClick = nullptr;
  TSectionNotifyEvent OnSectionResize = nullptr;
  TSectionTrackEvent OnSectionTrack = nullptr;
  TDrawSectionEvent OnDrawSection = nullptr;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void PutItem(int index, bool insert);
  LRESULT Notify(NMHDR* hdr);
  std::vector<THeaderSection> sections_;
  bool hotTrack_ = false;
  TControlCanvas canvas_;
};

}  // namespace tailrun
