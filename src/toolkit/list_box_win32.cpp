// List boxes over the system's LISTBOX class (see list_box.h).
#include "toolkit/list_box.h"

#include <algorithm>

#include "runtime/errors.h"
#include "toolkit/font_metrics.h"

namespace tailrun {

// Keeps a list of strings and its selection in step with a system LISTBOX window. items_ holds the
// strings at all times, while selected_, itemIndex_ and topIndex_ stand in for the window's state
// as long as there is none. CreateWnd fills a new window from these fields, and SaveSelection
// reads the state back before a window goes. Most methods therefore branch on handle_: they send a
// message to the window or update the fields. Notifications and owner-draw requests arrive in
// WndProc as messages offset by kReflectBase.
TListBox::TListBox() : canvas_(new TControlCanvas(*this)) {
  width_ = 121, height_ = 97;
  color_ = clWindow;
  TabStop = true;
}

TListBox::~TListBox() { delete canvas_; }

void TListBox::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "LISTBOX";
  p.ownClass = false;
  // LBS_SORT is left out: the window must not order items itself, since each window index has to
  // match the index in items_.
  p.style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
  if (multiSelect_) p.style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (columns_ > 0) p.style |= LBS_MULTICOLUMN | WS_HSCROLL;
  if (style_ == lbOwnerDrawFixed) p.style |= LBS_OWNERDRAWFIXED;
  if (style_ == lbOwnerDrawVariable) p.style |= LBS_OWNERDRAWVARIABLE;
  if (borderStyle_ == 1) p.exStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::CreateWnd() {
  if (style_ == lbOwnerDrawFixed) SendMessageA(handle_, LB_SETITEMHEIGHT, 0, itemHeight_);
  ShareColumns();
  if (tabWidth_ > 0) SendMessageA(handle_, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabWidth_));
  for (int i = 0; i < items_.Count(); ++i) SendMessageA(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items_.Get(i).c_str()));
  if (multiSelect_) {
    for (size_t i = 0; i < selected_.size() && i < static_cast<size_t>(items_.Count()); ++i)
      if (selected_[i]) SendMessageA(handle_, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    if (itemIndex_ >= 0) SendMessageA(handle_, LB_SETCARETINDEX, itemIndex_, FALSE);
  } else {
    SendMessageA(handle_, LB_SETCURSEL, itemIndex_, 0);
  }
  SendMessageA(handle_, LB_SETTOPINDEX, topIndex_, 0);
  TWinControl::CreateWnd();
}

void TListBox::SaveSelection() {
  if (!handle_) return;
  const int n = items_.Count();
  selected_.assign(static_cast<size_t>(n), false);
  // LB_GETSEL gives a positive value for a selected item and a negative one on error, so an error
  // counts as not selected.
  for (int i = 0; i < n; ++i) selected_[static_cast<size_t>(i)] = SendMessageA(handle_, LB_GETSEL, i, 0) > 0;
  itemIndex_ = ItemIndex();
  topIndex_ = static_cast<int>(SendMessageA(handle_, LB_GETTOPINDEX, 0, 0));
}

void TListBox::Restyle() {
  // Without a window there is nothing to do: CreateParams reads the changed fields when one is
  // made.
  if (!handle_) return;
  SaveSelection();
  RecreateWnd();
}

void TListBox::CheckIndex(int index) const {
  if (index < 0 || index >= items_.Count()) RaiseListIndex(index);
}

void TListBox::SetItem(int index, const std::string& text) {
  CheckIndex(index);
  // A LISTBOX has no message to replace a string, so the item is deleted and inserted again. That
  // loses its selection, which is read beforehand and put back afterwards.
  bool sel = Selected(index);
  int current = ItemIndex();
  items_.Put(index, text);
  if (handle_) {
    SendMessageA(handle_, LB_DELETESTRING, index, 0);
    SendMessageA(handle_, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
    if (multiSelect_) SendMessageA(handle_, LB_SETSEL, sel, index);
    else if (current == index) SendMessageA(handle_, LB_SETCURSEL, index, 0);
  }
}

int TListBox::Add(const std::string& text) {
  // Insert puts an item exactly where it is told, even in a sorted list, so the sorted place has
  // to be found here.
  int index = sorted_ ? items_.PositionAfterEqual(text) : items_.Count();
  Insert(index, text);
  return index;
}

void TListBox::Insert(int index, const std::string& text) {
  if (index < 0 || index > items_.Count()) RaiseListIndex(index);
  items_.Insert(index, text);
  if (handle_) {
    // Unlike LB_ADDSTRING, this message never sorts.
    SendMessageA(handle_, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
  } else {
    // A window moves its selection along with the items; without one it is done here. With
    // itemIndex_ 2, an insertion at 1 or 2 makes it 3, and one at 3 leaves it.
    if (static_cast<size_t>(index) <= selected_.size()) selected_.insert(selected_.begin() + index, false);
    if (itemIndex_ >= index) ++itemIndex_;
  }
}

void TListBox::Delete(int index) {
  CheckIndex(index);
  items_.Delete(index);
  if (handle_) {
    SendMessageA(handle_, LB_DELETESTRING, index, 0);
  } else {
    if (static_cast<size_t>(index) < selected_.size()) selected_.erase(selected_.begin() + index);
    // Deleting the current item leaves none current. With itemIndex_ 2, deleting item 0 makes it
    // 1.
    if (itemIndex_ == index) itemIndex_ = -1;
    else if (itemIndex_ > index) --itemIndex_;
  }
}

void TListBox::Clear() {
  items_.Clear();
  selected_.clear();
  itemIndex_ = -1;
  topIndex_ = 0;
  if (handle_) SendMessageA(handle_, LB_RESETCONTENT, 0, 0);
}

void TListBox::SetText(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  Clear();
  // Going through Add puts each line at its sorted place and into the window as well.
  for (int i = 0; i < lines.Count(); ++i) Add(lines.Get(i));
}

void TListBox::LoadFromFile(const std::string& path) {
  TStringList lines;
  // The file is read into a separate list before Clear, so an exception while reading leaves the
  // old items in place.
  lines.LoadFromFile(path);
  Clear();
  for (int i = 0; i < lines.Count(); ++i) Add(lines.Get(i));
}

int TListBox::ItemIndex() const {
  if (!handle_) return itemIndex_;
  if (multiSelect_) {
    // The item with the focus rectangle; -1 while nothing is selected.
    if (SendMessageA(handle_, LB_GETSELCOUNT, 0, 0) <= 0) return -1;
    return static_cast<int>(SendMessageA(handle_, LB_GETCARETINDEX, 0, 0));
  }
  LRESULT r = SendMessageA(handle_, LB_GETCURSEL, 0, 0);
  return r == LB_ERR ? -1 : static_cast<int>(r);
}

void TListBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
  // With several selectable items, -1 (none) deselects them all.
  if (!handle_) {
    if (multiSelect_ && index < 0) selected_.clear();
    if (multiSelect_ && index >= 0) {
      selected_.resize(static_cast<size_t>(items_.Count()), false);
      selected_[static_cast<size_t>(index)] = true;
    }
    return;
  }
  if (multiSelect_) {
    if (index >= 0) {
      SendMessageA(handle_, LB_SETSEL, TRUE, index);
      SendMessageA(handle_, LB_SETCARETINDEX, index, FALSE);
    } else {
      SendMessageA(handle_, LB_SETSEL, FALSE, -1);
    }
  } else {
    SendMessageA(handle_, LB_SETCURSEL, index, 0);
  }
}

bool TListBox::Selected(int index) const {
  CheckIndex(index);
  if (handle_) return SendMessageA(handle_, LB_GETSEL, index, 0) > 0;
  if (!multiSelect_) return index == itemIndex_;
  return static_cast<size_t>(index) < selected_.size() && selected_[static_cast<size_t>(index)];
}

void TListBox::SetSelected(int index, bool v) {
  CheckIndex(index);
  if (!multiSelect_) {
    if (v) SetItemIndex(index);
    else if (ItemIndex() == index) SetItemIndex(-1);
    return;
  }
  if (handle_) {
    SendMessageA(handle_, LB_SETSEL, v, index);
    return;
  }
  selected_.resize(static_cast<size_t>(items_.Count()), false);
  selected_[static_cast<size_t>(index)] = v;
}

// Before the window: the top item the window will show, which scrolls no
// further than to show its last page full (one column of rows of one
// height; the others are taken as written).
int TListBox::TopIndex() const {
  if (handle_) return static_cast<int>(SendMessageA(handle_, LB_GETTOPINDEX, 0, 0));
  if (columns_ > 0 || style_ == lbOwnerDrawVariable) return topIndex_;
  const int rows = std::max(1, (height_ - (borderStyle_ == 1 ? 4 : 0)) / std::max(1, ItemHeight()));
  return std::min(topIndex_, std::max(0, items_.Count() - rows));
}

void TListBox::SetTopIndex(int index) {
  topIndex_ = std::max(0, index);
  if (handle_) SendMessageA(handle_, LB_SETTOPINDEX, index, 0);
}

void TListBox::SetSorted(bool v) {
  if (v == sorted_) return;
  sorted_ = v;
  if (!v) return;
  // The current item is remembered by its text, since sorting changes its index. For "b", "a" with
  // "b" current, the index goes from 0 to 1. Among equal texts the first one becomes current.
  std::string current = ItemIndex() >= 0 ? items_.Get(ItemIndex()) : std::string();
  bool hadCurrent = ItemIndex() >= 0;
  std::vector<std::string> all;
  for (int i = 0; i < items_.Count(); ++i) all.push_back(items_.Get(i));
  std::stable_sort(all.begin(), all.end(),
                   [](const std::string& a, const std::string& b) { return TStringList::Compare(a, b) < 0; });
  Clear();
  // The strings are already in order, so each goes to the end without another search for its
  // place.
  for (const std::string& s : all) Insert(Count(), s);
  if (hadCurrent)
    for (int i = 0; i < Count(); ++i)
      if (items_.Get(i) == current) {
        SetItemIndex(i);
        break;
      }
}

void TListBox::SetMultiSelect(bool v) {
  if (v == multiSelect_) return;
  // The selection is read before the flag changes, because ItemIndex chooses its messages by
  // multiSelect_ and these must suit the existing window.
  SaveSelection();
  multiSelect_ = v;
  if (!v) selected_.clear();
  if (handle_) RecreateWnd();
}

void TListBox::SetExtendedSelect(bool v) {
  if (v == extendedSelect_) return;
  extendedSelect_ = v;
  if (multiSelect_) Restyle();
}

void TListBox::SetColumns(int n) {
  n = std::max(0, n);
  if (n == columns_) return;
  const bool restyle = (n > 0) != (columns_ > 0);
  columns_ = n;
  if (restyle) Restyle();
  else ShareColumns();
}

// The columns share the width, also when it changes.
void TListBox::ShareColumns() {
  if (handle_ && columns_ > 0) SendMessageA(handle_, LB_SETCOLUMNWIDTH, std::max(1, width_ / columns_), 0);
}

void TListBox::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  ShareColumns();
}

void TListBox::SetTabWidth(int n) {
  tabWidth_ = std::max(0, n);
  if (!handle_) return;
  if (tabWidth_ > 0) SendMessageA(handle_, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabWidth_));
  else SendMessageA(handle_, LB_SETTABSTOPS, 0, 0);
  Invalidate();
}

int TListBox::ItemHeight() const {
  if (handle_ && style_ != lbOwnerDrawVariable) return static_cast<int>(SendMessageA(handle_, LB_GETITEMHEIGHT, 0, 0));
  if (style_ == lbStandard) {
    // The window will give its items the height of a line of its font.
    if (int h = toolkit::FontLineHeight(const_cast<TFont&>(Font).Handle())) return h;
  }
  return itemHeight_;
}

void TListBox::SetItemHeight(int h) {
  if (h <= 0 || h > 255) return;  // the window keeps item heights in a byte
  itemHeight_ = h;
  if (handle_ && style_ == lbOwnerDrawFixed) {
    SendMessageA(handle_, LB_SETITEMHEIGHT, 0, h);
    Invalidate();
  }
}

void TListBox::SetStyle(TListBoxStyle s) {
  if (s == style_) return;
  // The field is set first because the new window takes its style from it.
  style_ = s;
  Restyle();
}

void TListBox::SetBorderStyle(int s) {
  s = s ? 1 : 0;
  if (s == borderStyle_) return;
  borderStyle_ = s;
  Restyle();
}

void TListBox::MeasureItem(int index, int& height) {
  // Without a handler, height keeps the default that WndProc passed in.
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TListBox::DrawItem(int index, const TRect& rect, bool selected) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, selected);
    return;
  }
  // The brush and font colours were set by WndProc for the item's state, so this fill also shows
  // the highlight.
  canvas_->FillRect(rect);
  if (index >= 0 && index < items_.Count()) canvas_->TextOut(rect.Left + 2, rect.Top, items_.Get(index));
}

LRESULT TListBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReflectBase + WM_COMMAND:
      // Windows sends this for the user's selections and not for LB_SETCURSEL, so setting
      // ItemIndex in single-select mode does not cause a Click.
      if (HIWORD(wp) == LBN_SELCHANGE) Click();
      return 0;
    case kReflectBase + WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      int height = itemHeight_;
      if (style_ == lbOwnerDrawVariable) MeasureItem(static_cast<int>(mis->itemID), height);
      // A handler's answer is brought into the byte range: 0 becomes 1 and 300 becomes 255.
      mis->itemHeight = static_cast<UINT>(std::clamp(height, 1, 255));
      return TRUE;
    }
    case kReflectBase + WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      const bool selected = dis->itemState & ODS_SELECTED;
      canvas_->SetHandle(dis->hDC);
      // The font is assigned anew for each item, which also removes the highlight colour left by a
      // selected one.
      canvas_->Font.Assign(Font);
      canvas_->Brush.Color = selected ? static_cast<TColor>(0x8000000D) : color_;  // clHighlight
      if (selected) canvas_->Font.SetColor(static_cast<TColor>(0x8000000E));       // clHighlightText
      TRect r{dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom};
      // An empty list box with the focus sends item -1; only the background and the focus
      // rectangle are drawn then.
      if (static_cast<int>(dis->itemID) >= 0) DrawItem(static_cast<int>(dis->itemID), r, selected);
      else canvas_->FillRect(r);
      if (dis->itemState & ODS_FOCUS) DrawFocusRect(dis->hDC, &dis->rcItem);
      // The context is only lent for this message, so the canvas must let go of it.
      canvas_->SetHandle(nullptr);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A click is a change of the selection (LBN_SELCHANGE, by mouse or
      // key), not the release of the button.
      LRESULT r = TWinControl::WndProc(msg, wp, lp);
      clicked_ = false;
      return r;
    }
    case kReflectBase + WM_CTLCOLORLISTBOX:
    case kReflectBase + WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, ColorToRGB(Font.Color()));
      SetBkColor(dc, ColorToRGB(color_));
      // Windows paints with the brush after this returns, so it is kept in a field and not deleted
      // here.
      if (!colorBrush_) colorBrush_ = CreateSolidBrush(ColorToRGB(color_));
      return reinterpret_cast<LRESULT>(colorBrush_);
    }
    case WM_DESTROY:
      // This is the last chance to read the selection and scroll position for a later window. The
      // message still goes on to the base class.
      SaveSelection();
      break;
    default: break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
