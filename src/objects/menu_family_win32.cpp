// Menus: main menus (type 36) in the MainMenuTable, made by their Create
// selector with a form as owner; menu items (37), whose click runs the
// program's handler; popup menus (38), shown at a screen point by the
// program or as a control's context menu.
#include <memory>
#include <vector>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/form_family.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/forms.h"
#include "toolkit/menus.h"

namespace tailrun {

namespace {

// A menu item of the program: the toolkit's item and its event slots.
class TMenuItems : public EventWrapper<TMenuItem> {};

struct MainMenuObject : ObjectInstance {
  explicit MainMenuObject(TCustomForm* owner) : menu(owner) {}
  TMainMenu menu;
};

// A popup menu of the program: what controls name in their PopupMenu
// selector, found through the object operand as a TPopupMenu.
struct PopupMenuObject : TStandardPopupMenu, ObjectInstance {};

// Main menus that a later Create replaced in the table: a form may still
// show one as its menu bar, so they live on until the table is reset.
std::vector<std::unique_ptr<ObjectInstance>> gReplacedMenus;

TMenuItems& ItemAt(int32_t index) { return InstanceAt<TMenuItems>(kObjMenuItem, index); }
TStandardPopupMenu& PopupMenuAt(int32_t index) { return InstanceAt<PopupMenuObject>(kObjPopupMenu, index); }

TMainMenu& MainMenuAt(int32_t index) {
  ObjectInstance* m = gObjects.mainMenuTable[CheckTableIndex(kObjMainMenu, index)].get();
  if (!m) RaiseDamaged("main menu " + std::to_string(index) + " has not been created");
  return static_cast<MainMenuObject*>(m)->menu;
}

// One item of an item list, after its type byte.
TMenuItems& ReadItem(uint8_t type) {
  CodeStream& cs = rt.code;
  const uint8_t kind = cs.U8();
  int32_t index;
  if (kind == 12) {
    index = ObjectParameterIndex(cs.U8());
  } else {
    const int16_t id = cs.I16();
    index = kind == 29 ? ObjectArrayIndex(type, id) : id;
  }
  if (type != kObjMenuItem) RaiseDamaged("a menu item list names " + ObjectTypeName(type));
  return ItemAt(index);
}

void InsertInto(TMenuItem& parent, int position, TMenuItem& item) {
  if (!parent.Insert(position, &item)) RaiseError(ErrorKind::Unsupported, "Menu inserted twice");
}

// A list of items, each appended.
void AddItems(TMenuItem& parent) {
  for (uint8_t type = rt.code.U8(); type != kEndMark; type = rt.code.U8()) {
    TMenuItems& item = ReadItem(type);
    InsertInto(parent, parent.Count(), item);
  }
}

// Skipped byte, position (its low 8 bits), the item, skipped byte.
void InsertItem(TMenuItem& parent) {
  SkipSeparator();
  const int position = ArgRounded() & 0xFF;
  TMenuItems& item = ReadItem(rt.code.U8());
  SkipSeparator();
  InsertInto(parent, position, item);
}

std::unique_ptr<ObjectInstance> CreateMenuItem(int32_t index) {
  auto item = std::make_unique<TMenuItems>();
  item->Tag = index;
  item->OnClick = DispatchClick;
  return item;
}

std::unique_ptr<ObjectInstance> CreatePopupMenu(int32_t) { return std::make_unique<PopupMenuObject>(); }

void ResetMainMenus() { gReplacedMenus.clear(); }

double Number(size_t v) { return static_cast<double>(v); }
double Handle(HMENU h) { return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h))); }

}  // namespace

extern const ObjectFamilyHooks kMainMenuHooks{.reset = ResetMainMenus};
extern const ObjectFamilyHooks kMenuItemHooks{.create = CreateMenuItem};
extern const ObjectFamilyHooks kPopupMenuHooks{.create = CreatePopupMenu};

// ---- main menus ----

void MainMenuWriteCreate(const SelectorCall& c) {
  ObjectRef r = ReadObjectOperand();
  if (r.type != kObjForm) RaiseDamaged("a main menu's owner must be a form, not " + ObjectTypeName(r.type));
  TForm& form = FormOf(r.index);
  auto& entry = gObjects.mainMenuTable[CheckTableIndex(kObjMainMenu, c.index)];
  if (entry) gReplacedMenus.push_back(std::move(entry));
  auto object = std::make_unique<MainMenuObject>(&form);
  // A form takes the first main menu made for it as its menu bar.
  if (!form.Menu()) form.SetMenu(&object->menu);
  entry = std::move(object);
}

void MainMenuWriteAddItems(const SelectorCall& c) { AddItems(MainMenuAt(c.index).Items); }
void MainMenuWriteInsertItem(const SelectorCall& c) { InsertItem(MainMenuAt(c.index).Items); }
void MainMenuReadHandle(const SelectorCall& c, Eval& e) { e.PushNum(Handle(MainMenuAt(c.index).Handle())); }

// ---- menu items ----

void MenuItemWriteCaption(const SelectorCall& c) { ItemAt(c.index).SetCaption(ArgText()); }
void MenuItemWriteAddItems(const SelectorCall& c) { AddItems(ItemAt(c.index)); }
void MenuItemWriteInsertItem(const SelectorCall& c) { InsertItem(ItemAt(c.index)); }
void MenuItemWriteEnabled(const SelectorCall& c) { ItemAt(c.index).SetEnabled(ArgNonzeroBoolean()); }
void MenuItemWriteVisible(const SelectorCall& c) { ItemAt(c.index).SetVisible(ArgNonzeroBoolean()); }
void MenuItemWriteRadioItem(const SelectorCall& c) { ItemAt(c.index).SetRadioItem(ArgNonzeroBoolean()); }
void MenuItemWriteChecked(const SelectorCall& c) { ItemAt(c.index).SetChecked(ArgNonzeroBoolean()); }
void MenuItemWriteShortCut(const SelectorCall& c) { ItemAt(c.index).SetShortCut(TextToShortCut(ArgText())); }
void MenuItemWriteHint(const SelectorCall& c) { ItemAt(c.index).Hint = ArgText(); }
void MenuItemWriteMenuIndex(const SelectorCall& c) { ItemAt(c.index).SetMenuIndex(ArgRounded()); }

void MenuItemReadCaption(const SelectorCall& c, Eval& e) { e.PushStr(ItemAt(c.index).Caption()); }
void MenuItemReadEnabled(const SelectorCall& c, Eval& e) { e.PushNum(ItemAt(c.index).Enabled() ? 1 : 0); }
void MenuItemReadVisible(const SelectorCall& c, Eval& e) { e.PushNum(ItemAt(c.index).Visible() ? 1 : 0); }
void MenuItemReadRadioItem(const SelectorCall& c, Eval& e) { e.PushNum(ItemAt(c.index).RadioItem() ? 1 : 0); }
void MenuItemReadChecked(const SelectorCall& c, Eval& e) { e.PushNum(ItemAt(c.index).Checked() ? 1 : 0); }
void MenuItemReadShortCut(const SelectorCall& c, Eval& e) { e.PushStr(ShortCutToText(ItemAt(c.index).ShortCut())); }
void MenuItemReadHandle(const SelectorCall& c, Eval& e) { e.PushNum(Handle(ItemAt(c.index).Handle())); }
void MenuItemReadHint(const SelectorCall& c, Eval& e) { e.PushStr(ItemAt(c.index).Hint); }
void MenuItemReadCommand(const SelectorCall& c, Eval& e) { e.PushNum(ItemAt(c.index).Command()); }
void MenuItemReadCount(const SelectorCall& c, Eval& e) {
  e.PushNum(Number(static_cast<size_t>(ItemAt(c.index).Count())));
}
void MenuItemReadMenuIndex(const SelectorCall& c, Eval& e) { e.PushNum(ItemAt(c.index).MenuIndex()); }

// ---- popup menus ----

// The alignment is kept as a byte; a byte that names no alignment leaves it.
void PopupMenuWriteAlignment(const SelectorCall& c) {
  const uint8_t a = static_cast<uint8_t>(ArgRounded());
  if (a <= paCenter) PopupMenuAt(c.index).Alignment = static_cast<TPopupAlignment>(a);
}

void PopupMenuWriteAddItems(const SelectorCall& c) { AddItems(PopupMenuAt(c.index).Items()); }
void PopupMenuWriteInsertItem(const SelectorCall& c) { InsertItem(PopupMenuAt(c.index).Items()); }

// The menu runs its own loop; the program's position is kept across it.
void PopupMenuWritePopup(const SelectorCall& c) {
  TStandardPopupMenu& menu = PopupMenuAt(c.index);
  SkipSeparator();
  const int x = ArgRounded();
  SkipSeparator();
  const int y = ArgRounded();
  SkipSeparator();
  const uint32_t resume = rt.code.pos;
  menu.Popup(x, y);
  rt.code.pos = resume;
}

}  // namespace tailrun
