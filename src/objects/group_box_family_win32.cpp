// Group boxes (type 69): containers of our own window class with their
// event slots, all connected at creation; Tag = index. Every row is one of
// the properties that the controls share.
#include <memory>

#include "events/dispatchers.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/group_box.h"

namespace tailrun {

namespace {

class TGroupBoxs : public ControlWrapper<TGroupBox> {};

TGroupBoxs& GroupAt(int32_t index) { return InstanceAt<TGroupBoxs>(kObjGroupBox, index); }

std::unique_ptr<ObjectInstance> CreateGroupBox(int32_t index) {
  auto g = std::make_unique<TGroupBoxs>();
  g->Tag = index;
  g->OnClick = DispatchClick;
  g->OnDblClick = DispatchDblClick;
  g->OnMouseDown = DispatchMouseDown;
  g->OnMouseMove = DispatchMouseMove;
  g->OnMouseUp = DispatchMouseUp;
  return g;
}

// The font belongs to the group box, and changes made through this pointer act on it directly.
TFont* FontOfGroup(int32_t index) { return &GroupAt(index).Font; }

}  // namespace

extern const ObjectFamilyHooks kGroupBoxHooks{.create = CreateGroupBox, .fontOf = FontOfGroup};

}  // namespace tailrun
