/*
 * Keeps the panels and the simple text of a status bar in the object and sends them to the Windows
 * common control. Changes to the panels or to the simple mode end in UpdateParts, which resends
 * the whole state instead of tracking differences. Before a window exists the setters only store
 * their values, and CreateWnd sends them later.
 */
#include "toolkit/status_bar.h"

#include <commctrl.h>

namespace tailrun {

TStatusBar::TStatusBar() {
  width_ = 200, height_ = 19;
  align_ = alBottom;
}

void TStatusBar::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = STATUSCLASSNAMEA;
  p.ownClass = false;
  // The toolkit's alignment places the bar; the system control keeps its size.
  p.style |= CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
  if (sizeGrip_) p.style |= SBARS_SIZEGRIP;
}

void TStatusBar::CreateWnd() {
  UpdateParts();
  TWinControl::CreateWnd();
}

// Text of a panel with the system's alignment prefix (a tab centres, two
// tabs align right).
static std::string AlignedText(const TStatusPanel& p) {
  // The codes run against the number of tabs: alignment 2 gives one tab, 1 gives two, and other
  // values leave the text at the left.
  return (p.alignment == 2 ? "\t" : p.alignment == 1 ? "\t\t" : "") + p.text;
}

void TStatusBar::UpdateParts() {
  if (!handle_) return;
  SendMessageA(handle_, SB_SIMPLE, simplePanel_, 0);
  SendMessageA(handle_, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
  // SB_SETPARTS takes right edges, not widths: panels of 50, 80 and 30 give 50, 130 and -1.
  std::vector<int> edges;
  int x = 0;
  for (size_t i = 0; i < panels_.size(); ++i) {
    x += panels_[i].width;
    edges.push_back(i + 1 == panels_.size() ? -1 : x);  // the last panel takes the rest
  }
  // With no panels one part spans the bar, and its old text is blanked below.
  if (edges.empty()) edges.push_back(-1);
  SendMessageA(handle_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  if (panels_.empty()) SendMessageA(handle_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(""));
  for (size_t i = 0; i < panels_.size(); ++i) {
    std::string t = AlignedText(panels_[i]);
    SendMessageA(handle_, SB_SETTEXTA, i, reinterpret_cast<LPARAM>(t.c_str()));
  }
}

const TStatusPanel* TStatusBar::Panel(int index) const {
  if (index < 0 || index >= PanelCount()) return nullptr;
  return &panels_[static_cast<size_t>(index)];
}

void TStatusBar::AddPanel(const std::string& text) {
  TStatusPanel p;
  p.text = text;
  panels_.push_back(p);
  UpdateParts();
}

void TStatusBar::Clear() {
  panels_.clear();
  UpdateParts();
}

void TStatusBar::UpdatePanel(int index, const TStatusPanel& p) {
  // at() throws std::out_of_range for a bad index; a negative one turns huge in the cast and fails
  // as well.
  panels_.at(static_cast<size_t>(index)) = p;
  UpdateParts();
}

void TStatusBar::SetSimplePanel(bool v) {
  simplePanel_ = v;
  UpdateParts();
}

void TStatusBar::SetSimpleText(const std::string& text) {
  simpleText_ = text;
  // The simple text has its own slot, so the parts need no resending.
  if (handle_) SendMessageA(handle_, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}

void TStatusBar::SetSizeGrip(bool v) {
  if (v == sizeGrip_) return;
  sizeGrip_ = v;
  // The grip is a window style that CreateParams reads, so it takes a new window.
  RecreateWnd();
}

LRESULT TStatusBar::WndProc(UINT msg, WPARAM wp, LPARAM lp) { return TWinControl::WndProc(msg, wp, lp); }

}  // namespace tailrun
