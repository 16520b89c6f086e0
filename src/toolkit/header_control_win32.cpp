/*
 * Keeps the header's sections in a vector and mirrors them into the system control through
 * PutItem. The control's notifications come back reflected through WndProc to Notify, which holds
 * widths to each section's limits, stores the outcome and calls the event handlers. Owner-drawn
 * sections borrow the context of the draw message for the canvas while the handler runs.
 */
#include "toolkit/header_control.h"

#include <commctrl.h>

#include <algorithm>

namespace tailrun {

THeaderControl::THeaderControl() : canvas_(*this) {
  width_ = 200, height_ = 17;
  align_ = alTop;
}

THeaderControl::~THeaderControl() { canvas_.ReleaseHandle(); }

void THeaderControl::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = WC_HEADERA;
  p.ownClass = false;
  p.style |= HDS_BUTTONS | HDS_HORZ;
  // The style is applied only here, which is why SetHotTrack has to recreate the window.
  if (hotTrack_) p.style |= HDS_HOTTRACK;
}

void THeaderControl::CreateWnd() {
  for (int i = 0; i < SectionCount(); ++i) PutItem(i, true);
  TWinControl::CreateWnd();
}

void THeaderControl::PutItem(int index, bool insert) {
  // Without a window the change lives only in sections_.
  if (!handle_) return;
  const THeaderSection& s = sections_[static_cast<size_t>(index)];
  HDITEMA item{};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  item.pszText = const_cast<char*>(s.text.c_str());
  item.cxy = s.width;
  item.fmt = s.style == hsOwnerDraw ? HDF_OWNERDRAW : HDF_STRING;
  item.fmt |= s.alignment == 1 ? HDF_RIGHT : s.alignment == 2 ? HDF_CENTER : HDF_LEFT;
  SendMessageA(handle_, insert ? HDM_INSERTITEMA : HDM_SETITEMA, index, reinterpret_cast<LPARAM>(&item));
}

const THeaderSection* THeaderControl::Section(int index) const {
  if (index < 0 || index >= SectionCount()) return nullptr;
  return &sections_[static_cast<size_t>(index)];
}

void THeaderControl::AddSection(const std::string& text) {
  THeaderSection s;
  s.text = text;
  sections_.push_back(s);
  PutItem(SectionCount() - 1, true);
}

void THeaderControl::Clear() {
  // Emptied before the control's items, so notifications sent during the deletions find no section
  // and Notify ignores them.
  sections_.clear();
  if (handle_)
    while (SendMessageA(handle_, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(handle_, HDM_DELETEITEM, 0, 0);
}

void THeaderControl::UpdateSection(int index, const THeaderSection& s) {
  // An index outside the sections throws std::out_of_range; a negative one becomes a huge unsigned
  // value and throws too.
  THeaderSection& t = sections_.at(static_cast<size_t>(index));
  t = s;
  // std::clamp needs the minimum not to exceed the maximum, and Notify relies on this as well.
  // With minimum 80, maximum 50 and width 60, both maximum and width become 80.
  if (t.maxWidth < t.minWidth) t.maxWidth = t.minWidth;
  t.width = std::clamp(t.width, t.minWidth, t.maxWidth);
  PutItem(index, false);
}

void THeaderControl::SetHotTrack(bool v) {
  if (hotTrack_ == v) return;
  hotTrack_ = v;
  RecreateWnd();
}

LRESULT THeaderControl::Notify(NMHDR* hdr) {
  auto* nm = reinterpret_cast<NMHEADERA*>(hdr);
  const int i = nm->iItem;
  if (i < 0 || i >= SectionCount()) return 0;
  THeaderSection& s = sections_[static_cast<size_t>(i)];
  // pitem may be null or describe a change other than the width, so cxy is read only when this
  // holds.
  const bool width = nm->pitem && (nm->pitem->mask & HDI_WIDTH);
  switch (hdr->code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW:
      if (s.allowClick && OnSectionClick) OnSectionClick(this, i);
      return 0;
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW:
      if (OnSectionTrack) OnSectionTrack(this, i, s.width, tsTrackBegin);
      return FALSE;
    case HDN_TRACKA:
    case HDN_TRACKW:
    case HDN_ITEMCHANGINGA:
    case HDN_ITEMCHANGINGW:
      if (width) {
        int w = std::clamp(nm->pitem->cxy, s.minWidth, s.maxWidth);
        // Writing the limited width back makes the control use it while the change is still
        // pending.
        nm->pitem->cxy = w;
        if ((hdr->code == HDN_TRACKA || hdr->code == HDN_TRACKW) && OnSectionTrack) OnSectionTrack(this, i, w, tsTrackMove);
      }
      return FALSE;
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
      if (width) {
        int w = std::clamp(nm->pitem->cxy, s.minWidth, s.maxWidth);
        nm->pitem->cxy = w;
        if (OnSectionTrack) OnSectionTrack(this, i, w, tsTrackEnd);
      }
      return FALSE;
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW:
      if (width) {
        const int w = std::clamp(nm->pitem->cxy, s.minWidth, s.maxWidth);
        const bool changed = w != s.width;
        // Stored before PutItem, which sends this value. With a maximum of 200, a drag to 250
        // stores 200 and sets the item again; the notification from that finds equal widths, so it
        // ends there.
        s.width = w;
        if (w != nm->pitem->cxy) PutItem(i, false);  // dragged beyond a limit: the section keeps to it
        // Runs last because s refers into sections_, and a handler that adds a section may move
        // them.
        if (changed && OnSectionResize) OnSectionResize(this, i);
      }
      return 0;
    default:
      return 0;
  }
}

LRESULT THeaderControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReflectBase + WM_NOTIFY:
      return Notify(reinterpret_cast<NMHDR*>(lp));
    case kReflectBase + WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      const int i = static_cast<int>(d->itemID);
      if (OnDrawSection && i >= 0 && i < SectionCount()) {
        canvas_.SetHandle(d->hDC);
        OnDrawSection(this, i, TRect{d->rcItem.left, d->rcItem.top, d->rcItem.right, d->rcItem.bottom},
                      (d->itemState & ODS_SELECTED) != 0);
        // Takes the canvas's objects out of the borrowed context before the system gets it back.
        canvas_.SetHandle(nullptr);
      }
      return TRUE;
    }
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
