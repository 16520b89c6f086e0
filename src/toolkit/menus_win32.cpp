// Menus over the system's menu handles (see menus.h).
#include "toolkit/menus.h"

#include <algorithm>
#include <cctype>

#include "toolkit/forms.h"

namespace tailrun {

namespace {

// Command identifiers 1..0xFFFF; entry i is the item with command i. Never
// released: items still go at the end of the process, after the statics.
std::vector<TMenuItem*>& Commands() {
  static auto* commands = new std::vector<TMenuItem*>(1, nullptr);
  return *commands;
}

uint16_t NewCommand(TMenuItem* item) {
  std::vector<TMenuItem*>& c = Commands();
  for (size_t i = 1; i < c.size(); ++i)
    if (!c[i]) {
      c[i] = item;
      return static_cast<uint16_t>(i);
    }
  if (c.size() > 0xFFFF) return 0;  // no identifier left: the item cannot be chosen
  c.push_back(item);
  return static_cast<uint16_t>(c.size() - 1);
}

struct KeyName {
  uint16_t key;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},   {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

std::string KeyText(uint16_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F24) {
    std::string f(1, 'F');
    f += std::to_string(key - VK_F1 + 1);
    return f;
  }
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return "";
}

bool SameText(const std::string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

uint16_t TextKey(const std::string& t) {
  if (t.size() == 1) {
    int c = std::toupper(static_cast<unsigned char>(t[0]));
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return static_cast<uint16_t>(c);
  }
  for (const KeyName& k : kKeyNames)
    if (SameText(t, k.name)) return k.key;
  if (t.size() >= 2 && (t[0] == 'F' || t[0] == 'f')) {
    int n = 0;
    for (size_t i = 1; i < t.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(t[i])) || n > 24) return 0;
      n = n * 10 + (t[i] - '0');
    }
    if (n >= 1 && n <= 24) return static_cast<uint16_t>(VK_F1 + n - 1);
  }
  return 0;
}

}  // namespace

uint16_t TextToShortCut(const std::string& text) {
  uint16_t mods = 0;
  std::string rest = text;
  for (;;) {
    size_t plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    std::string mod = rest.substr(0, plus);
    if (SameText(mod, "Shift")) mods |= scShift;
    else if (SameText(mod, "Ctrl")) mods |= scCtrl;
    else if (SameText(mod, "Alt")) mods |= scAlt;
    else return 0;
    rest = rest.substr(plus + 1);
  }
  uint16_t key = TextKey(rest);
  return key ? static_cast<uint16_t>(key | mods) : 0;
}

std::string ShortCutToText(uint16_t code) {
  std::string key = KeyText(code & 0xFF);
  if (key.empty()) return "";
  std::string text;
  if (code & scShift) text += "Shift+";
  if (code & scCtrl) text += "Ctrl+";
  if (code & scAlt) text += "Alt+";
  text += key;
  return text;
}

TMenuItem::TMenuItem() { command_ = NewCommand(this); }

TMenuItem::~TMenuItem() {
  if (command_) Commands()[command_] = nullptr;
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  items_.clear();
  if (parent_) parent_->Remove(this);
  if (handle_) {
    while (GetMenuItemCount(handle_) > 0) RemoveMenu(handle_, 0, MF_BYPOSITION);  // the sub-items keep theirs
    DestroyMenu(handle_);
  }
}

TMenuItem* TMenuItem::FindCommand(uint16_t command) {
  std::vector<TMenuItem*>& c = Commands();
  return command < c.size() ? c[command] : nullptr;
}

bool TMenuItem::DispatchCommand(uint16_t command) {
  TMenuItem* item = FindCommand(command);
  if (!item || item->Count() > 0) return false;
  item->Click();
  return true;
}

bool TMenuItem::ShortCutKey(uint16_t key, TShiftState shift) {
  if (key == 0 || key > 0xFF) return false;
  const uint16_t code = static_cast<uint16_t>(key | ((shift & ssShift) ? scShift : 0) |
                                              ((shift & ssCtrl) ? scCtrl : 0) | ((shift & ssAlt) ? scAlt : 0));
  for (TMenuItem* item : items_) {
    if (!item->visible_ || !item->enabled_) continue;
    if (item->items_.empty() ? item->shortCut_ == code : item->ShortCutKey(key, shift)) {
      if (item->items_.empty()) item->Click();
      return true;
    }
  }
  return false;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

HMENU TMenuItem::Handle() {
  if (!handle_) {
    handle_ = popup_ ? CreatePopupMenu() : CreateMenu();
    Rebuild();
  }
  return handle_;
}

void TMenuItem::Rebuild() {
  if (!handle_) return;
  while (GetMenuItemCount(handle_) > 0) RemoveMenu(handle_, 0, MF_BYPOSITION);  // sub-menus stay alive
  UINT position = 0;
  for (TMenuItem* item : items_) {
    if (!item->visible_) continue;
    std::string text = item->caption_;
    if (item->shortCut_) {
      text += '\t';
      text += ShortCutToText(item->shortCut_);
    }
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
    if (item->caption_ == "-") {
      info.fType = MFT_SEPARATOR;
    } else {
      info.fMask |= MIIM_STRING;
      info.fType = MFT_STRING | (item->radioItem_ ? MFT_RADIOCHECK : 0);
      info.dwTypeData = text.data();
      info.cch = static_cast<UINT>(text.size());
    }
    info.fState = (item->enabled_ ? MFS_ENABLED : MFS_GRAYED) | (item->checked_ ? MFS_CHECKED : MFS_UNCHECKED);
    info.wID = item->command_;
    if (!item->items_.empty()) {
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = item->Handle();
    }
    InsertMenuItemA(handle_, position++, TRUE, &info);
  }
  if (menu_) menu_->Changed();
}

void TMenuItem::Changed() {
  if (parent_) parent_->Rebuild();
}

void TMenuItem::SetCaption(const std::string& text) {
  caption_ = text;
  Changed();
}
void TMenuItem::SetEnabled(bool v) {
  enabled_ = v;
  Changed();
}
void TMenuItem::SetVisible(bool v) {
  visible_ = v;
  Changed();
}
void TMenuItem::SetChecked(bool v) {
  checked_ = v;
  Changed();
}
void TMenuItem::SetRadioItem(bool v) {
  radioItem_ = v;
  Changed();
}
void TMenuItem::SetShortCut(uint16_t code) {
  shortCut_ = code;
  Changed();
}

bool TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item->parent_ || item == this || item->menu_) return false;
  for (TMenuItem* p = this; p; p = p->parent_)
    if (p == item) return false;  // an item cannot hold its own ancestor
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  const bool wasLeaf = items_.size() == 1;
  Rebuild();
  if (wasLeaf) Changed();  // the entry of this item becomes a submenu
  return true;
}

bool TMenuItem::Add(TMenuItem* item) { return Insert(Count(), item); }

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  Rebuild();
  if (items_.empty()) Changed();
}

int TMenuItem::MenuIndex() const {
  if (!parent_) return -1;
  auto& siblings = parent_->items_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TMenuItem::SetMenuIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->items_;
  index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  siblings.erase(siblings.begin() + MenuIndex());
  siblings.insert(siblings.begin() + index, this);
  parent_->Rebuild();
}

TMenu::TMenu(bool bar) {
  Items.popup_ = !bar;
  Items.menu_ = this;
}

TMainMenu::TMainMenu(TCustomForm* owner) : TMenu(true), owner_(owner) {}

void TMainMenu::Changed() {
  // The owner may have gone before its menu (at the end of the program).
  const auto& forms = TCustomForm::Forms();
  if (!owner_ || std::find(forms.begin(), forms.end(), owner_) == forms.end()) return;
  if (owner_->Menu() == this && owner_->HandleAllocated()) DrawMenuBar(owner_->Handle());
}

void TStandardPopupMenu::Popup(int x, int y) {
  UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON;
  flags |= Alignment == paRight ? TPM_RIGHTALIGN : Alignment == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
  HWND owner = GetActiveWindow();
  if (!owner) owner = Application().UtilityWindow();
  UINT command = static_cast<UINT>(TrackPopupMenu(Handle(), flags, x, y, 0, owner, nullptr));
  PostMessageA(owner, WM_NULL, 0, 0);
  if (command) TMenuItem::DispatchCommand(static_cast<uint16_t>(command));
}

}  // namespace tailrun
