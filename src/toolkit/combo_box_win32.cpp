// Combo boxes over the system's COMBOBOX class (see combo_box.h).
#include "toolkit/combo_box.h"

#include <commctrl.h>

#include <algorithm>

#include "runtime/errors.h"
#include "toolkit/font_metrics.h"

namespace tailrun {

TComboBox::TComboBox() : canvas_(new TControlCanvas(*this)) {
  width_ = 145, height_ = FieldHeight();
  color_ = clWindow;
  TabStop = true;
}

TComboBox::~TComboBox() { delete canvas_; }

void TComboBox::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = "COMBOBOX";
  p.ownClass = false;
  // CBS_HASSTRINGS lets the window keep the texts of owner-drawn items too, so searching by text
  // works. There is no CBS_SORT: the order comes from items_, and both sides must agree on the
  // indexes.
  p.style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS | WS_TABSTOP;
  p.style &= ~WS_CLIPCHILDREN;  // the edit field is a child window
  switch (style_) {
    case csDropDown: p.style |= CBS_DROPDOWN; break;
    case csSimple: p.style |= CBS_SIMPLE; break;
    case csDropDownList: p.style |= CBS_DROPDOWNLIST; break;
    case csOwnerDrawFixed: p.style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED; break;
    case csOwnerDrawVariable: p.style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE; break;
  }
  // The system takes the dropped list's room from the window's height, so the height of the field
  // alone would leave no list to see.
  p.height = WindowHeight();
}

int TComboBox::WindowHeight() const {
  if (style_ == csSimple) return height_;
  return height_ + std::max(1, dropDownCount_) * ItemHeight() + 2;
}

// The field of a list that drops down is as high as the window makes it:
// a line of the font (or an owner-drawn item) with its margins and
// border, whatever height is asked for.
int TComboBox::FieldHeight() const {
  if (style_ >= csOwnerDrawFixed) return itemHeight_ + 6;
  const int line = toolkit::FontLineHeight(const_cast<TFont&>(Font).Handle());
  return (line ? line : itemHeight_) + 8;
}

void TComboBox::FontChanged() {
  TWinControl::FontChanged();
  if (handle_) UpdateBoundsFromWindow();
  else if (style_ != csSimple) height_ = FieldHeight();
}

void TComboBox::SetBounds(int left, int top, int width, int height) {
  if (!handle_ && style_ != csSimple) height = FieldHeight();
  TWinControl::SetBounds(left, top, width, height);
  // The window reports the field's height; it is made tall enough for the
  // list again.
  if (handle_ && style_ != csSimple)
    SetWindowPos(handle_, nullptr, 0, 0, width_, WindowHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The common controls' combo box shows as many items in its list as its
// minimum visible count says; older ones size the list by the window's
// height.
void TComboBox::SetDropDownCount(int n) {
  dropDownCount_ = n;
  if (!handle_) return;
  SendMessageA(handle_, CB_SETMINVISIBLE, std::max(1, n), 0);
  SetBounds(left_, top_, width_, height_);
}

void TComboBox::CreateWnd() {
  for (int i = 0; i < items_.Count(); ++i) SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items_.Get(i).c_str()));
  SendMessageA(handle_, CB_SETMINVISIBLE, std::max(1, dropDownCount_), 0);
  if (style_ >= csOwnerDrawFixed) ApplyItemHeight();
  if (maxLength_ > 0) SendMessageA(handle_, CB_LIMITTEXT, maxLength_, 0);
  if (itemIndex_ >= 0) SendMessageA(handle_, CB_SETCURSEL, itemIndex_, 0);
  else if (!text_.empty()) SetWindowTextA(handle_, text_.c_str());
  TWinControl::CreateWnd();
}

// Copies the selection and text out of the window while it still exists, so that CreateWnd can put
// them into the next one. Without a window the fields are already current.
void TComboBox::SaveState() {
  if (!handle_) return;
  itemIndex_ = ItemIndex();
  text_ = Text();
}

void TComboBox::CheckIndex(int index) const {
  if (index < 0 || index >= items_.Count()) RaiseListIndex(index);
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TComboBox::SetItem(int index, const std::string& text) {
  CheckIndex(index);
  int current = ItemIndex();
  items_.Put(index, text);
  if (handle_) {
    SendMessageA(handle_, CB_DELETESTRING, index, 0);
    SendMessageA(handle_, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
    if (current == index) SendMessageA(handle_, CB_SETCURSEL, index, 0);
  } else if (current == index) {
    text_ = text;  // the field shows the selected item's new text, as the window will
  }
}

// A sorted list takes its position from items_, an unsorted one appends; the index returned is
// where the item went.
int TComboBox::Add(const std::string& text) {
  int index = sorted_ ? items_.PositionAfterEqual(text) : items_.Count();
  Insert(index, text);
  return index;
}

void TComboBox::Insert(int index, const std::string& text) {
  // Unlike CheckIndex, this accepts an index equal to the count, which appends.
  if (index < 0 || index > items_.Count()) RaiseListIndex(index);
  items_.Insert(index, text);
  if (handle_) SendMessageA(handle_, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
  else if (itemIndex_ >= index) ++itemIndex_;
}

void TComboBox::Delete(int index) {
  CheckIndex(index);
  items_.Delete(index);
  if (handle_) {
    SendMessageA(handle_, CB_DELETESTRING, index, 0);
  } else if (itemIndex_ == index) {
    // The selected item itself is gone, so nothing is selected; an item further down moves up one
    // place with its index.
    itemIndex_ = -1;
  } else if (itemIndex_ > index) {
    --itemIndex_;
  }
}

void TComboBox::Clear() {
  items_.Clear();
  itemIndex_ = -1;
  text_.clear();
  if (handle_) {
    SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
    SetWindowTextA(handle_, "");
  }
}

// While a window exists its answer counts, since the user may have chosen another item; itemIndex_
// may lag behind until SaveState.
int TComboBox::ItemIndex() const {
  if (!handle_) return itemIndex_;
  LRESULT r = SendMessageA(handle_, CB_GETCURSEL, 0, 0);
  return r == CB_ERR ? -1 : static_cast<int>(r);
}

void TComboBox::SetItemIndex(int index) {
  // An index out of range clears the selection rather than raising an error, unlike the item
  // methods.
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
  text_ = index >= 0 ? items_.Get(index) : std::string();
  // CB_SETCURSEL sends no CBN_SELCHANGE, so a selection made by the program doesn't raise
  // OnChange.
  if (handle_) SendMessageA(handle_, CB_SETCURSEL, index, 0);
}

std::string TComboBox::Text() const {
  if (!handle_) return text_;
  int n = GetWindowTextLengthA(handle_);
  // The extra byte is for the terminating zero, which GetWindowTextA writes too. The string is
  // then cut to the count really copied, which can be less than the length announced.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(handle_, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(0, n)));
  return s;
}

void TComboBox::SetText(const std::string& text) {
  text_ = text;
  itemIndex_ = -1;
  if (!handle_ && style_ >= csDropDownList) {
    // As the window will do: the item the text names, compared without
    // regard to case, or none.
    for (int i = 0; i < items_.Count() && itemIndex_ < 0; ++i)
      if (lstrcmpiA(items_.Get(i).c_str(), text.c_str()) == 0) itemIndex_ = i;
    text_ = itemIndex_ >= 0 ? items_.Get(itemIndex_) : std::string();
  }
  if (handle_) {
    // A list without an edit field shows only its items: the text selects
    // the item it names (or none).
    if (style_ >= csDropDownList) {
      LRESULT i = SendMessageA(handle_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
      SendMessageA(handle_, CB_SETCURSEL, i == CB_ERR ? -1 : i, 0);
    } else {
      // A text written into the field is no chosen item: the selection
      // goes, as before the window exists and as when the user types.
      SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      SetWindowTextA(handle_, text.c_str());
    }
  }
}

// Turning sorting off leaves the items in their present order. Turning it on rebuilds the list, so
// the text and selection are read before the window is emptied.
void TComboBox::SetSorted(bool v) {
  if (v == sorted_) return;
  sorted_ = v;
  if (!v) return;
  std::string current = Text();
  int index = ItemIndex();
  std::string selected = index >= 0 ? items_.Get(index) : std::string();
  std::vector<std::string> all;
  for (int i = 0; i < items_.Count(); ++i) all.push_back(items_.Get(i));
  // A stable sort keeps items that compare as equal in the order they had.
  std::stable_sort(all.begin(), all.end(),
                   [](const std::string& a, const std::string& b) { return TStringList::Compare(a, b) < 0; });
  items_.Clear();
  if (handle_) SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
  itemIndex_ = -1;
  // The items are already in order, so appending each one is enough, and Insert fills items_ and
  // the window together.
  for (const std::string& s : all) Insert(Count(), s);
  if (index >= 0) {
    // The selected item is found again by its text, as its index may have changed; among
    // duplicates the first is taken.
    for (int i = 0; i < Count(); ++i)
      if (items_.Get(i) == selected) {
        itemIndex_ = i;
        if (handle_) SendMessageA(handle_, CB_SETCURSEL, i, 0);
        break;
      }
  } else if (handle_) {
    // Emptying the window also cleared its edit field, so text that belonged to no item is put
    // back.
    SetWindowTextA(handle_, current.c_str());
  }
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  if (s == style_) return;
  SaveState();
  style_ = s;
  if (!handle_ && s != csSimple) height_ = FieldHeight();
  RecreateWnd();
}

void TComboBox::SetMaxLength(int n) {
  // A negative length becomes 0, which the system takes as its own maximum, not as room for no
  // text.
  maxLength_ = std::max(0, n);
  if (handle_) SendMessageA(handle_, CB_LIMITTEXT, maxLength_, 0);
}

// Owner-drawn items have the height the program gives them; the others
// the height of a line of the font, which the window gives its items (and
// before the window exists, the height they will get).
int TComboBox::ItemHeight() const {
  if (style_ >= csOwnerDrawFixed) return itemHeight_;
  if (handle_) return static_cast<int>(SendMessageA(handle_, CB_GETITEMHEIGHT, 0, 0));
  if (int h = toolkit::FontLineHeight(const_cast<TFont&>(Font).Handle())) return h;
  return itemHeight_;
}

void TComboBox::SetItemHeight(int h) {
  if (h <= 0 || h > 255) return;
  itemHeight_ = h;
  if (style_ < csOwnerDrawFixed) return;
  if (!handle_) {
    height_ = FieldHeight();
    return;
  }
  ApplyItemHeight();
  Invalidate();
}

// The owner-drawn items' and field's height. The window asks for them while
// it is made, before the control answers its messages: it is told again.
void TComboBox::ApplyItemHeight() {
  SendMessageA(handle_, CB_SETITEMHEIGHT, 0, itemHeight_);
  SendMessageA(handle_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight_);
  UpdateBoundsFromWindow();
}

bool TComboBox::DroppedDown() const { return handle_ && SendMessageA(handle_, CB_GETDROPPEDSTATE, 0, 0); }

void TComboBox::SetDroppedDown(bool v) {
  if (HWND h = Handle()) SendMessageA(h, CB_SHOWDROPDOWN, v, 0);
}

void TComboBox::MeasureItem(int index, int& height) {
  // The height arrives with a default in it, which stands when there is no handler.
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TComboBox::DrawItem(int index, const TRect& rect, bool selected) {
  // A handler replaces the standard drawing entirely, background included; WM_DRAWITEM has already
  // set up the canvas's brush and font.
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, selected);
    return;
  }
  canvas_->FillRect(rect);
  if (index >= 0 && index < items_.Count()) canvas_->TextOut(rect.Left + 2, rect.Top, items_.Get(index));
}

LRESULT TComboBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReflectBase + WM_COMMAND:
      switch (HIWORD(wp)) {
        case CBN_EDITCHANGE:
          Change();
          break;
        case CBN_SELCHANGE:
          // The edit field shows the chosen item's text only after this
          // notification: the text is put there first so that the change
          // handler reads it.
          if (int i = ItemIndex(); i >= 0 && style_ < csDropDownList) SetWindowTextA(handle_, items_.Get(i).c_str());
          Change();
          break;
        default: break;
      }
      return 0;
    case kReflectBase + WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      int height = itemHeight_;
      if (style_ == csOwnerDrawVariable) MeasureItem(static_cast<int>(mis->itemID), height);
      // The same range as in SetItemHeight, applied here because a handler can return a height of
      // its own.
      mis->itemHeight = static_cast<UINT>(std::clamp(height, 1, 255));
      return TRUE;
    }
    case kReflectBase + WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      const bool selected = dis->itemState & ODS_SELECTED;
      // The DC belongs to the system and is lent for this message, so the canvas lets go of it
      // again before returning.
      canvas_->SetHandle(dis->hDC);
      // Copying the control's font each time also removes the text colour left by a selected item,
      // so it must come before SetColor.
      canvas_->Font.Assign(Font);
      canvas_->Brush.Color = selected ? static_cast<TColor>(0x8000000D) : color_;
      if (selected) canvas_->Font.SetColor(static_cast<TColor>(0x8000000E));
      TRect r{dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom};
      // An empty selection field arrives with item -1, an unsigned value that the cast makes
      // negative; it gets just the background.
      if (static_cast<int>(dis->itemID) >= 0) DrawItem(static_cast<int>(dis->itemID), r, selected);
      else canvas_->FillRect(r);
      if (dis->itemState & ODS_FOCUS) DrawFocusRect(dis->hDC, &dis->rcItem);
      canvas_->SetHandle(nullptr);
      return TRUE;
    }
    case kReflectBase + WM_CTLCOLORLISTBOX:
    case kReflectBase + WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, ColorToRGB(Font.Color()));
      SetBkColor(dc, ColorToRGB(color_));
      // The brush is made once and kept, because the system uses it after this returns; deleting
      // it here would spoil the background.
      if (!colorBrush_) colorBrush_ = CreateSolidBrush(ColorToRGB(color_));
      return reinterpret_cast<LRESULT>(colorBrush_);
    }
    case WM_DESTROY:
      // At this point the window still answers messages, so this is the last chance to keep what
      // the user chose or typed.
      SaveState();
      break;
    default: break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
