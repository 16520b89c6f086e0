#include "toolkit/tab_control.h"

#include <commctrl.h>

#include "runtime/errors.h"

namespace tailrun {

TTabControl::TTabControl() {
  width_ = 289, height_ = 193;
  TabStop = true;
  // Editing the font object directly also has to switch on owner drawing and repaint.
  TabInactiveFont.OnChange = [this] { InactiveFontChanged(); };
}

void TTabControl::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = WC_TABCONTROLA;
  p.ownClass = false;
  if (hotTrack_) p.style |= TCS_HOTTRACK;
  // Vertical tabs exist only in multi-line form, so they bring that style with them.
  if (multiLine_ || verticalTabs_) p.style |= TCS_MULTILINE;
  if (scrollOpposite_) p.style |= TCS_SCROLLOPPOSITE;
  if (buttonStyle_) p.style |= TCS_BUTTONS;
  // Flat buttons have an effect only together with the button style.
  if (buttonStyle_ && flatButtons_) p.style |= TCS_FLATBUTTONS;
  if (focusButtons_) p.style |= TCS_FOCUSONBUTTONDOWN;
  if (verticalTabs_) p.style |= TCS_VERTICAL;
  if (tabPosition_ == 1) p.style |= verticalTabs_ ? TCS_RIGHT : TCS_BOTTOM;
  // Without this style tabs are as wide as their text, so tabWidth_ 0 means automatic.
  if (tabWidth_ > 0) p.style |= TCS_FIXEDWIDTH;
  if (ownerDraw_) p.style |= TCS_OWNERDRAWFIXED;
  // Keeps the tab control from painting over its child windows.
  p.style |= WS_CLIPCHILDREN;
}

void TTabControl::CreateWnd() {
  HWND h = handle_;
  // An extended style of the control is set by message, not through CreateParams.
  if (flatSeperators_) SendMessageA(h, TCM_SETEXTENDEDSTYLE, TCS_EX_FLATSEPARATORS, TCS_EX_FLATSEPARATORS);
  for (size_t i = 0; i < tabs_.size(); ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(tabs_[i].c_str());
    SendMessageA(h, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  ApplyItemSize();
  // The tabs have to be in place before one can be selected. TCM_SETCURSEL sends no TCN_SELCHANGE,
  // so restoring the selection does not raise OnChange.
  if (selected_ >= 0) SendMessageA(h, TCM_SETCURSEL, selected_, 0);
  TWinControl::CreateWnd();
}

void TTabControl::ApplyItemSize() {
  if (!handle_ || (tabWidth_ <= 0 && tabHeight_ <= 0)) return;
  // The message carries both sizes, so a missing one gets a default: height 24 with width 0 sends
  // 40 by 24.
  SendMessageA(handle_, TCM_SETITEMSIZE, 0, MAKELPARAM(tabWidth_ > 0 ? tabWidth_ : 40, tabHeight_ > 0 ? tabHeight_ : 18));
}

// flag refers to the member to change. An equal value returns early and spares the window a
// rebuild.
void TTabControl::Restyle(bool& flag, bool v) {
  if (flag == v) return;
  flag = v;
  RecreateWnd();
}

void TTabControl::SetTabPosition(int v) {
  if (tabPosition_ == v) return;
  tabPosition_ = v;
  RecreateWnd();
}
void TTabControl::SetTabHeight(int v) {
  tabHeight_ = v;
  ApplyItemSize();
  Invalidate();
}
void TTabControl::SetTabWidth(int v) {
  // Going from 0 to 60 switches the fixed-width style and needs a new window; 60 to 80 only needs
  // the new size sent.
  const bool fixedChanged = (v > 0) != (tabWidth_ > 0);
  tabWidth_ = v;
  if (fixedChanged) RecreateWnd();
  else ApplyItemSize();
  Invalidate();
}

void TTabControl::SetTabInactiveColor(TColor c) {
  inactiveColor_ = c;
  if (!ownerDraw_) {
    ownerDraw_ = true;
    RecreateWnd();
  }
  Invalidate();
}
void TTabControl::InactiveFontChanged() {
  inactiveFontSet_ = true;
  if (!ownerDraw_) {
    ownerDraw_ = true;
    RecreateWnd();
  }
  Invalidate();
}
void TTabControl::SetColor(TColor c) {
  TWinControl::SetColor(c);
  if (!ownerDraw_) {
    ownerDraw_ = true;
    RecreateWnd();
  }
}

const std::string& TTabControl::Tab(int index) const {
  if (index < 0 || index >= TabCount()) RaiseListIndex(index);
  return tabs_[static_cast<size_t>(index)];
}

void TTabControl::SetTab(int index, const std::string& text) {
  if (index < 0 || index >= TabCount()) RaiseListIndex(index);
  tabs_[static_cast<size_t>(index)] = text;
  if (handle_) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(handle_, TCM_SETITEMA, index, reinterpret_cast<LPARAM>(&item));
  }
}

void TTabControl::AddTab(const std::string& text) { InsertTab(TabCount(), text); }

void TTabControl::InsertTab(int position, const std::string& text) {
  if (position < 0 || position > TabCount()) RaiseListIndex(position);
  tabs_.insert(tabs_.begin() + position, text);
  if (handle_) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(handle_, TCM_INSERTITEMA, position, reinterpret_cast<LPARAM>(&item));
  }
  // The first tab becomes the selected one. Otherwise the selection follows its tab: with 1
  // selected, inserting at 0 or 1 makes it 2, and inserting at 2 leaves it. OnChange is not
  // raised.
  if (selected_ < 0) selected_ = 0;
  else if (position <= selected_ && TabCount() > 1) ++selected_;
  if (handle_) SendMessageA(handle_, TCM_SETCURSEL, selected_, 0);
}

void TTabControl::DeleteTab(int index) {
  if (index < 0 || index >= TabCount()) RaiseListIndex(index);
  tabs_.erase(tabs_.begin() + index);
  if (handle_) SendMessageA(handle_, TCM_DELETEITEM, index, 0);
  // With three tabs and 2 selected, deleting 0 gives 1, and deleting 2 also gives 1 through the
  // next line. Deleting the last remaining tab gives -1.
  if (index < selected_) --selected_;
  if (selected_ >= TabCount()) selected_ = TabCount() - 1;
  if (handle_ && selected_ >= 0) SendMessageA(handle_, TCM_SETCURSEL, selected_, 0);
}

int TTabControl::TabIndex() const {
  // The window is asked while it exists; selected_ stands in for it otherwise.
  if (handle_) return static_cast<int>(SendMessageA(handle_, TCM_GETCURSEL, 0, 0));
  return selected_;
}

void TTabControl::SetTabIndex(int index) {
  if (index < -1 || index >= TabCount()) return;  // the system control keeps its selection
  // Read before anything is changed, as the comparison below needs the previous selection.
  const int old = TabIndex();
  selected_ = index;
  if (handle_) SendMessageA(handle_, TCM_SETCURSEL, index, 0);
  // The control does not notify about a selection set by message, so the event is raised from
  // here.
  if (old != index) Change();
}

void TTabControl::Change() {
  if (OnChange) OnChange(this);
}

TRect TTabControl::DisplayRect() {
  RECT r{0, 0, width_, height_};
  if (HWND h = Handle()) {
    GetClientRect(h, &r);
    // FALSE turns the window rectangle into the display area inside it. Without a window the full
    // bounds are returned.
    SendMessageA(h, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  }
  return TRect{r.left, r.top, r.right, r.bottom};
}

void TTabControl::DrawTab(const DRAWITEMSTRUCT& d) {
  const int i = static_cast<int>(d.itemID);
  const bool selected = i == TabIndex();
  HDC dc = d.hDC;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(selected ? color_ : inactiveColor_));
  ::FillRect(dc, &d.rcItem, brush);
  DeleteObject(brush);
  TFont& font = selected ? Font : InactiveTabFont();
  HGDIOBJ old = SelectObject(dc, font.Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(font.Color()));
  RECT r = d.rcItem;
  if (i >= 0 && i < TabCount())
    DrawTextA(dc, tabs_[static_cast<size_t>(i)].c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
}

LRESULT TTabControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReflectBase + WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (hdr->code == TCN_SELCHANGE) {
        // TCN_SELCHANGE comes after the switch, so the control already reports the new tab.
        // Storing it first lets handlers and a later window see it.
        selected_ = static_cast<int>(SendMessageA(handle_, TCM_GETCURSEL, 0, 0));
        Change();
      }
      return 0;
    }
    case kReflectBase + WM_DRAWITEM:
      DrawTab(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
      return TRUE;
    case WM_PAINT: {
      // The system control paints itself; windowless children go on top.
      LRESULT r = TWinControl::WndProc(msg, wp, lp);
      // The base call has already dealt with the update region, so a plain window context is used
      // to draw on top.
      if (HDC dc = GetDC(handle_)) {
        PaintControls(dc);
        ReleaseDC(handle_, dc);
      }
      return r;
    }
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
