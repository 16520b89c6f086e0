// Menus: menu items (a caption, a shortcut, check/radio/enabled/visible
// state, sub-items and a click event), the main menu a form shows as its
// menu bar, and the popup menu shown at a screen point or as a control's
// context menu.
//
// An item's sub-items are kept in the item; its window-system menu is made
// when first needed and rebuilt from the sub-items whenever one of them
// changes. Every item has a command identifier of its own: a form passes
// the commands of its menu bar to TMenuItem::DispatchCommand, a popup menu
// runs the command it returns.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/controls.h"

namespace tailrun {

class TMenu;
class TCustomForm;

// Shortcut codes: the virtual key with these modifier bits.
inline constexpr uint16_t scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
// "Ctrl+S" and back; an unknown text gives 0, a code 0 the empty text.
uint16_t TextToShortCut(const std::string& text);
std::string ShortCutToText(uint16_t shortCut);

class TMenuItem : public TComponent {
 public:
  TMenuItem();
  ~TMenuItem() override;
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool v);
  uint16_t ShortCut() const { return shortCut_; }
  void SetShortCut(uint16_t code);
  std::string Hint;
  uint16_t Command() const { return command_; }

  // The item's own (sub)menu, made on demand.
  HMENU Handle();
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
  TMenuItem* Parent() const { return parent_; }
  // Adding an item that has a parent already fails (returns false).
  bool Add(TMenuItem* item);
  bool Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int MenuIndex() const;
  void SetMenuIndex(int index);

  TNotifyEvent OnClick = nullptr;
  virtual void Click();

  // Runs the click of the enabled, visible item below this one whose
  // shortcut the key and shift state make; false for none.
  bool ShortCutKey(uint16_t key, TShiftState shift);

  // Runs the click of the item with that command; false for none.
  static bool DispatchCommand(uint16_t command);
  static TMenuItem* FindCommand(uint16_t command);

 private:
  friend class TMenu;
  void Changed();  // this item's entry in its parent changed
  void Rebuild();  // fills the item's menu from its sub-items
  HMENU handle_ = nullptr;
  bool popup_ = true;  // its menu is a drop-down (a main menu's root is a bar)
  TMenu* menu_ = nullptr;  // set on the root item of a menu
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  std::string caption_;
  bool enabled_ = true, visible_ = true, checked_ = false, radioItem_ = false;
  uint16_t shortCut_ = 0;
  uint16_t command_ = 0;
};

// What a main menu and a popup menu share: the root item of their tree.
class TMenu : public TComponent {
 public:
  explicit TMenu(bool bar);
  TMenuItem Items;
  HMENU Handle() { return Items.Handle(); }
  // The menu's tree changed: a shown menu bar is drawn again.
  virtual void Changed() {}
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TCustomForm* owner);
  TCustomForm* Owner() const { return owner_; }
  void Changed() override;

 private:
  TCustomForm* owner_;
};

enum TPopupAlignment : uint8_t { paLeft, paRight, paCenter };

// The standard popup menu: a menu tree shown where the program or the
// context-menu key asks.
class TStandardPopupMenu : public TPopupMenu {
 public:
  TStandardPopupMenu() : menu_(false) {}
  TMenuItem& Items() { return menu_.Items; }
  HMENU Handle() { return menu_.Handle(); }
  TPopupAlignment Alignment = paLeft;
  // Shows the menu at a screen point; a chosen item's click runs before
  // this returns.
  void Popup(int screenX, int screenY) override;

 private:
  TMenu menu_;
};

}  // namespace tailrun
