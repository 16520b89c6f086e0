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

// A menu item of the program: the toolkit's item and its handler slot.
class TMenuItems : public TMenuItem, public ObjectInstance {
 public:
  struct {
    int32_t OnClick = 0;
  } slots;
};

namespace {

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

int32_t MenuItemLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* item = dynamic_cast<TMenuItems*>(sender);
  if (!item || event != EventKind::Click) return 0;
  if (item->Tag < 0 || static_cast<size_t>(item->Tag) >= ObjectCount(kObjMenuItem) || &ItemAt(item->Tag) != item)
    return 0;
  index = item->Tag;
  return item->slots.OnClick;
}

std::unique_ptr<ObjectInstance> CreateMenuItem(int32_t index) {
  auto item = std::make_unique<TMenuItems>();
  item->Tag = index;
  item->OnClick = DispatchClick;
  RegisterHandlerLookup(kObjMenuItem, MenuItemLookup);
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

void MenuItemWrite(const SelectorCall& c) {
  TMenuItems& item = ItemAt(c.index);
  switch (c.selector) {
    case 0: item.SetCaption(ArgText()); break;
    case 1: item.slots.OnClick = ReadHandlerPosition(); break;
    case 2: AddItems(item); break;
    case 3: InsertItem(item); break;
    case 4: item.SetEnabled(ArgNonzeroBoolean()); break;
    case 5: item.SetVisible(ArgNonzeroBoolean()); break;
    case 6: item.SetRadioItem(ArgNonzeroBoolean()); break;
    case 7: item.SetChecked(ArgNonzeroBoolean()); break;
    case 8: item.SetShortCut(TextToShortCut(ArgText())); break;
    case 10: item.Hint = ArgText(); break;
    case 13: item.SetMenuIndex(ArgRounded()); break;
    default: break;
  }
}

void MenuItemRead(const SelectorCall& c, Eval& e) {
  TMenuItems& item = ItemAt(c.index);
  switch (c.selector) {
    case 0: e.PushStr(item.Caption()); break;
    case 4: e.PushNum(item.Enabled() ? 1 : 0); break;
    case 5: e.PushNum(item.Visible() ? 1 : 0); break;
    case 6: e.PushNum(item.RadioItem() ? 1 : 0); break;
    case 7: e.PushNum(item.Checked() ? 1 : 0); break;
    case 8: e.PushStr(ShortCutToText(item.ShortCut())); break;
    case 9: e.PushNum(Handle(item.Handle())); break;
    case 10: e.PushStr(item.Hint); break;
    case 11: e.PushNum(item.Command()); break;
    case 12: e.PushNum(Number(static_cast<size_t>(item.Count()))); break;
    case 13: e.PushNum(item.MenuIndex()); break;
    default: break;
  }
}

// ---- popup menus ----

void PopupMenuWrite(const SelectorCall& c) {
  TStandardPopupMenu& menu = InstanceAt<PopupMenuObject>(kObjPopupMenu, c.index);
  switch (c.selector) {
    case 0: {
      const uint8_t a = static_cast<uint8_t>(ArgRounded());
      menu.Alignment = a <= paCenter ? static_cast<TPopupAlignment>(a) : paLeft;
      break;
    }
    case 1: AddItems(menu.Items()); break;
    case 2: InsertItem(menu.Items()); break;
    case 3: {
      SkipSeparator();
      const int x = ArgRounded();
      SkipSeparator();
      const int y = ArgRounded();
      SkipSeparator();
      // The menu runs its own loop; the program's position is kept across it.
      const uint32_t resume = rt.code.pos;
      menu.Popup(x, y);
      rt.code.pos = resume;
      break;
    }
    default: break;
  }
}

}  // namespace tailrun
