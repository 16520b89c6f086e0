/*
 * Shows the entries of one directory in an owner-drawn system list box. Fill reads and filters the
 * directory, sorts the result and rebuilds items_, isDir_ and selected_, which share one index,
 * then reloads the window if there is one. Changing the directory, mask or types leads to Fill and
 * so drops the selection. While a window exists it is asked for the selection, focus item and top
 * item; the fields stand in without one, and CreateWnd passes them to a new window. A selection
 * made by the user comes back through WndProc, which calls Click and then OnChange.
 */
#include "toolkit/file_list_box.h"

#include <algorithm>
#include <cctype>

#include "runtime/errors.h"

namespace tailrun {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Wildcard match without case: * any run, ? any one character.
bool WildMatch(const char* p, const char* s) {
  // On a mismatch the last * takes one more character and matching resumes behind it. For a*bc and
  // abbc the star first takes nothing, c fails against the second b, then the star takes one b and
  // bc fits. Going back to the last star is enough; earlier ones need no retry.
  const char *star = nullptr, *back = nullptr;
  while (*s) {
    if (*p == '*') { star = p++; back = s; continue; }
    if (*p == '?' || (*p && Lower(*p) == Lower(*s))) { ++p, ++s; continue; }
    if (!star) return false;
    p = star + 1;
    s = ++back;
  }
  while (*p == '*') ++p;
  return *p == 0;
}

bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  if (n == 0 || n >= sizeof buffer) return path;
  std::string full(buffer, n);
  while (full.size() > 3 && (full.back() == '\\' || full.back() == '/')) full.pop_back();
  return full;
}

std::string CurrentDirectory() {
  char buffer[MAX_PATH * 2];
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  return n && n < sizeof buffer ? std::string(buffer, n) : std::string("C:\\");
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  char last = dir.back();
  return last == '\\' || last == '/' ? dir + name : dir + "\\" + name;
}

// The small glyphs: a folder, or a page with a folded corner.
void DrawTypeGlyph(HDC dc, int x, int y, bool folder) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(folder ? RGB(255, 208, 64) : RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  if (folder) {
    POINT tab[] = {{x + 1, y + 4}, {x + 1, y + 2}, {x + 6, y + 2}, {x + 7, y + 4}};
    Polyline(dc, tab, 4);
    ::Rectangle(dc, x + 1, y + 4, x + 15, y + 13);
  } else {
    POINT page[] = {{x + 3, y + 1}, {x + 10, y + 1}, {x + 13, y + 4}, {x + 13, y + 15}, {x + 3, y + 15}};
    Polygon(dc, page, 5);
    MoveToEx(dc, x + 10, y + 1, nullptr);
    LineTo(dc, x + 10, y + 4);
    LineTo(dc, x + 13, y + 4);
  }
  // Both objects are taken out of the context before they are deleted, since a selected pen or
  // brush must not be deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace

TFileListBox::TFileListBox() {
  width_ = 145;
  height_ = 97;
  color_ = clWindow;
  TabStop = true;
  // Starts in the process's current directory and reads it at once, so the items can be used
  // before there is a window.
  directory_ = CurrentDirectory();
  Fill();
}

void TFileListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.className = "LISTBOX";
  params.ownClass = false;
  // LBS_SORT is left out on purpose of the index: row i of the window must be items_[i], on which
  // drawing and FileName rely.
  params.style |= WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  if (multiSelect_) params.style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  params.exStyle |= WS_EX_CLIENTEDGE;
}

void TFileListBox::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessageA(handle_, LB_SETITEMHEIGHT, 0, itemHeight_);
  // The strings go in first, as the selection and caret messages below refer to rows that must
  // exist.
  for (const std::string& s : items_) SendMessageA(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  if (multiSelect_) {
    for (size_t i = 0; i < selected_.size(); ++i)
      if (selected_[i]) SendMessageA(handle_, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    if (itemIndex_ >= 0) SendMessageA(handle_, LB_SETCARETINDEX, itemIndex_, FALSE);
  } else {
    SendMessageA(handle_, LB_SETCURSEL, itemIndex_, 0);
  }
  // Comes last because selecting an item or moving the caret can scroll the list.
  SendMessageA(handle_, LB_SETTOPINDEX, topIndex_, 0);
}

// Tries the parts between semicolons in turn. In *.txt;*.log the first part ends at 5 and the
// second starts at 6. An empty part, as after a closing semicolon, matches nothing, and spaces
// around a part are not trimmed.
bool TFileListBox::Matches(const std::string& name) const {
  size_t start = 0;
  while (start <= mask_.size()) {
    size_t end = mask_.find(';', start);
    if (end == std::string::npos) end = mask_.size();
    std::string one = mask_.substr(start, end - start);
    // "*.*" matches names without a dot as well.
    if (one == "*.*" || (!one.empty() && WildMatch(one.c_str(), name.c_str()))) return true;
    start = end + 1;
  }
  return false;
}

void TFileListBox::Fill() {
  std::vector<std::pair<std::string, bool>> found;
  WIN32_FIND_DATAA fd;
  // Asks for everything, since the system call takes a single pattern and would apply it to
  // directories too. If the directory cannot be read, the list ends up empty.
  HANDLE h = FindFirstFileA(Join(directory_, "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      const DWORD a = fd.dwFileAttributes;
      if (a & FILE_ATTRIBUTE_DIRECTORY) {
        // Only the entry for the directory itself is dropped; the parent stays and is shown as
        // [..]. Directories skip the mask.
        if (name == "." || !(fileType_ & (1u << ftDirectory))) continue;
        if ((a & FILE_ATTRIBUTE_HIDDEN) && !(fileType_ & (1u << ftHidden))) continue;
        found.emplace_back("[" + name + "]", true);
        continue;
      }
      if (!Matches(name)) continue;
      // A read-only, hidden or system file needs its type in the set; the
      // others are listed for ftNormal or for a type they carry.
      if ((a & FILE_ATTRIBUTE_READONLY) && !(fileType_ & (1u << ftReadOnly))) continue;
      if ((a & FILE_ATTRIBUTE_HIDDEN) && !(fileType_ & (1u << ftHidden))) continue;
      if ((a & FILE_ATTRIBUTE_SYSTEM) && !(fileType_ & (1u << ftSystem))) continue;
      // With only ftArchive in the set, a file with the archive attribute is listed and one
      // without attributes is not; adding ftNormal lists both.
      bool listed = (fileType_ & (1u << ftNormal)) || ((a & FILE_ATTRIBUTE_READONLY) && (fileType_ & (1u << ftReadOnly))) ||
                    ((a & FILE_ATTRIBUTE_ARCHIVE) && (fileType_ & (1u << ftArchive))) ||
                    ((a & FILE_ATTRIBUTE_HIDDEN) && (fileType_ & (1u << ftHidden))) ||
                    ((a & FILE_ATTRIBUTE_SYSTEM) && (fileType_ & (1u << ftSystem)));
      if (listed) found.emplace_back(name, false);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  // The brackets take part in the comparison, so directories come after names starting with a
  // digit and before names starting with a letter from a to z.
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
    return std::lexicographical_compare(x.first.begin(), x.first.end(), y.first.begin(), y.first.end(),
                                        [](char a, char b) { return Lower(a) < Lower(b); });
  });
  items_.clear();
  isDir_.clear();
  for (auto& f : found) {
    items_.push_back(f.first);
    isDir_.push_back(f.second);
  }
  // Old indexes mean nothing for the new items, so selection, focus and top item start afresh.
  selected_.assign(items_.size(), false);
  itemIndex_ = -1;
  topIndex_ = 0;
  if (handle_) {
    // Drawing is off while the rows are replaced, to avoid flicker; turning it on again paints
    // nothing by itself, hence the InvalidateRect.
    SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(handle_, LB_RESETCONTENT, 0, 0);
    for (const std::string& s : items_) SendMessageA(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
  }
}

void TFileListBox::Update() { Fill(); }

void TFileListBox::SetDirectory(const std::string& dir) {
  // Stored as a full path, so a later change of the process's current directory does not redirect
  // the list, and Drive can take the letter from the front.
  directory_ = FullPath(dir);
  Fill();
  if (OnChange) OnChange(this);
}

void TFileListBox::SetMask(const std::string& mask) {
  mask_ = mask.empty() ? "*.*" : mask;
  Fill();
}

void TFileListBox::SetFileType(TFileTypes types) {
  fileType_ = types;
  Fill();
}

void TFileListBox::SetDrive(char letter) {
  std::string root = std::string(1, letter) + ":\\";
  SetDirectory(root);
}

void TFileListBox::ApplyFilePath(const std::string& path) {
  if (path.empty()) return;
  DWORD a = GetFileAttributesA(path.c_str());
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
    SetDirectory(path);
    return;
  }
  size_t slash = path.find_last_of("\\/:");
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/') && dir.size() > 1 && dir[dir.size() - 2] != ':')
    dir.pop_back();
  if (HasWildcards(name)) {
    // Set directly instead of through SetMask, so that the directory is read once, by one of the
    // two calls below.
    mask_ = name;
    if (!dir.empty()) SetDirectory(dir);
    else Fill();
    return;
  }
  if (!dir.empty()) SetDirectory(dir);
  // A file kept out of the list by the mask or the types is not found here, and this call then
  // selects nothing.
  for (int i = 0; i < Count(); ++i)
    if (!isDir_[i] && lstrcmpiA(items_[i].c_str(), name.c_str()) == 0) {
      SetItemIndex(i);
      return;
    }
}

std::string TFileListBox::FileName() const {
  int i = ItemIndex();
  if (i < 0 || i >= Count()) return "";
  return Join(directory_, items_[i]);
}

// style refers to multiSelect_ or extendedSelect_. It must change after the state is read, because
// ItemIndex picks its message by multiSelect_, and before RecreateWnd, because CreateParams builds
// the window style from it.
void TFileListBox::Restyle(bool& style, bool v) {
  if (handle_) {
    const int n = Count();
    selected_.assign(items_.size(), false);
    for (int i = 0; i < n; ++i) selected_[static_cast<size_t>(i)] = SendMessageA(handle_, LB_GETSEL, i, 0) > 0;
    itemIndex_ = ItemIndex();
    topIndex_ = TopIndex();
  } else if (!multiSelect_) {
    // a single-select list has the one item of its index selected
    selected_.assign(items_.size(), false);
    if (itemIndex_ >= 0) selected_[static_cast<size_t>(itemIndex_)] = true;
  }
  style = v;
  RecreateWnd();
}

void TFileListBox::SetMultiSelect(bool v) {
  if (v != multiSelect_) Restyle(multiSelect_, v);
}
void TFileListBox::SetExtendedSelect(bool v) {
  if (v == extendedSelect_) return;
  // Without multiple selection this setting has no effect on the window style, so storing it is
  // enough.
  if (multiSelect_) Restyle(extendedSelect_, v);
  else extendedSelect_ = v;
}
void TFileListBox::SetShowGlyphs(bool v) {
  showGlyphs_ = v;
  Invalidate();
}
void TFileListBox::SetItemHeight(int h) {
  if (h <= 0) return;
  // 255 is the greatest height the list box message accepts.
  itemHeight_ = std::min(h, 255);
  if (handle_) {
    SendMessageA(handle_, LB_SETITEMHEIGHT, 0, itemHeight_);
    InvalidateRect(handle_, nullptr, TRUE);
  }
}

void TFileListBox::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndex(index);
}

std::string TFileListBox::Item(int index) const {
  CheckIndex(index);
  return items_[index];
}

void TFileListBox::SetItem(int index, const std::string& text) {
  CheckIndex(index);
  items_[index] = text;
  if (handle_) {
    // Read before the row goes, since a list box has no message to change a text: the row is
    // deleted, taking its selection along, and inserted again at the same index.
    bool sel = Selected(index);
    int cur = ItemIndex();
    SendMessageA(handle_, LB_DELETESTRING, index, 0);
    SendMessageA(handle_, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
    if (multiSelect_) SendMessageA(handle_, LB_SETSEL, sel, index);
    else if (cur == index) SendMessageA(handle_, LB_SETCURSEL, index, 0);
  }
}

int TFileListBox::ItemIndex() const {
  if (!handle_) return itemIndex_;
  // With multiple selection this is the item with the focus, which need not be selected.
  if (multiSelect_) return static_cast<int>(SendMessageA(handle_, LB_GETCARETINDEX, 0, 0));
  return static_cast<int>(SendMessageA(handle_, LB_GETCURSEL, 0, 0));
}

// With several selectable items the item is selected too and -1 (none)
// deselects them all, as in a list box.
void TFileListBox::SetItemIndex(int index) {
  // An index outside the list counts as none here, whereas Item and SetSelected go through
  // CheckIndex.
  if (index < -1 || index >= Count()) index = -1;
  itemIndex_ = index;
  if (multiSelect_) {
    if (index < 0) std::fill(selected_.begin(), selected_.end(), false);
    else if (static_cast<size_t>(index) < selected_.size()) selected_[static_cast<size_t>(index)] = true;
  }
  if (!handle_) return;
  if (!multiSelect_) {
    SendMessageA(handle_, LB_SETCURSEL, index, 0);
  } else if (index >= 0) {
    SendMessageA(handle_, LB_SETSEL, TRUE, index);
    SendMessageA(handle_, LB_SETCARETINDEX, index, FALSE);
  } else {
    // An index of -1 makes LB_SETSEL apply to all rows.
    SendMessageA(handle_, LB_SETSEL, FALSE, -1);
  }
}

// Without a window: the top item the window will show, with the last page
// of items filling the list.
int TFileListBox::TopIndex() const {
  if (handle_) return static_cast<int>(SendMessageA(handle_, LB_GETTOPINDEX, 0, 0));
  // With height 97 and item height 16, (97 - 4) / 16 gives 5 rows. Of 20 items the top one is then
  // at most 15, so a kept 18 is returned as 15. Both max calls guard against a zero divisor and
  // against fewer items than rows.
  const int rows = std::max(1, (height_ - 4) / std::max(1, itemHeight_));
  return std::min(topIndex_, std::max(0, Count() - rows));
}
void TFileListBox::SetTopIndex(int index) {
  topIndex_ = std::max(0, index);
  if (handle_) SendMessageA(handle_, LB_SETTOPINDEX, index, 0);
}

bool TFileListBox::Selected(int index) const {
  CheckIndex(index);
  if (!handle_) return multiSelect_ ? bool(selected_[index]) : index == itemIndex_;
  return SendMessageA(handle_, LB_GETSEL, index, 0) > 0;
}

void TFileListBox::SetSelected(int index, bool v) {
  CheckIndex(index);
  // In a single-select list, deselecting counts only for the current item; any other is already
  // unselected.
  if (!multiSelect_) {
    if (v) SetItemIndex(index);
    else if (ItemIndex() == index) SetItemIndex(-1);
    return;
  }
  selected_[index] = v;
  if (handle_) SendMessageA(handle_, LB_SETSEL, v, index);
}

void TFileListBox::Click() {
  if (selChanging_) TWinControl::Click();
}

LRESULT TFileListBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReflectBase + WM_COMMAND:
      // The double click comes from the mouse message itself.
      if (HIWORD(wp) == LBN_SELCHANGE) {
        // Click reaches the base class only while this flag is up, so it is raised just around
        // this call. OnChange follows, after the click has been handled.
        selChanging_ = true;
        Click();
        selChanging_ = false;
        if (OnChange) OnChange(this);
      }
      return 0;
    case kReflectBase + WM_CTLCOLORLISTBOX:
      if (!colorBrush_) colorBrush_ = CreateSolidBrush(ColorToRGB(color_));
      return reinterpret_cast<LRESULT>(colorBrush_);
    case kReflectBase + WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      // An empty list asks for item -1 when it has only the focus to show; there is no row to
      // draw.
      if (dis->itemID == static_cast<UINT>(-1)) return TRUE;
      HDC dc = dis->hDC;
      const bool selected = (dis->itemState & ODS_SELECTED) != 0;
      HBRUSH b = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : ColorToRGB(color_));
      FillRect(dc, &dis->rcItem, b);
      DeleteObject(b);
      int x = dis->rcItem.left + 2;
      const int i = static_cast<int>(dis->itemID);
      // Fill replaces items_ before it empties the window, so a row number is checked before it is
      // used as an index.
      if (showGlyphs_ && i < Count()) {
        // Centres the 16-pixel glyph in the row: a row 20 high puts it 2 pixels down. The text
        // then starts 18 pixels further right.
        DrawTypeGlyph(dc, x, dis->rcItem.top + (dis->rcItem.bottom - dis->rcItem.top - 16) / 2, isDir_[i]);
        x += 18;
      }
      if (i < Count()) {
        HGDIOBJ oldFont = SelectObject(dc, Font.Handle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ColorToRGB(Font.Color()));
        RECT tr = dis->rcItem;
        tr.left = x;
        DrawTextA(dc, items_[i].c_str(), static_cast<int>(items_[i].size()), &tr,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, oldFont);
      }
      // Drawn last because DrawFocusRect inverts what is there; a background filled afterwards
      // would cover it.
      if (dis->itemState & ODS_FOCUS) DrawFocusRect(dc, &dis->rcItem);
      return TRUE;
    }
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace tailrun
