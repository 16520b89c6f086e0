// The window of an automation container: a TOleContainer on the parent the
// program gives, its assigned events connected to the dispatchers.
#include <memory>

#include "events/dispatchers.h"
#include "objects/automation_objects.h"
#include "objects/control_parent.h"
#include "objects/object_model.h"
#include "objects/ole_container_window.h"
#include "runtime/errors.h"
#include "toolkit/forms.h"
#include "toolkit/ole_container.h"

namespace tailrun {

namespace {

// Null until OleContainerSetParent has created the control, so callers test the result. The cast
// is unchecked: windowControl must hold nothing but a TOleContainer.
TOleContainer* ControlOf(TOLEContainers& c) { return static_cast<TOleContainer*>(c.windowControl.get()); }

}  // namespace

const TComponent* OleContainerWindowComponent(const TOLEContainers& c) {
  return static_cast<const TOleContainer*>(c.windowControl.get());
}

bool OleContainerHookEvent(TOLEContainers& c, EventKind event) {
  TOleContainer* w = ControlOf(c);
  if (!w || c.Handler(event) == 0) return false;
  return ConnectEvent(*w, event);
}

void OleContainerSetParent(TOLEContainers& c, const ObjectRef& parent) {
  TWinControl* p = ContainerObject(parent.type, parent.index);
  if (!p) return;
  if (!c.windowControl) {
    auto control = std::make_shared<TOleContainer>();
    control->Tag = c.tag;
    c.windowControl = control;
    for (size_t e = 0; e < kEventKindCount; ++e) OleContainerHookEvent(c, static_cast<EventKind>(e));
  }
  TOleContainer* w = ControlOf(c);
  OleContainerWindowChanged(c);
  w->SetParent(p);
  c.window = reinterpret_cast<uintptr_t>(w->Handle());
}

void OleContainerWindowChanged(TOLEContainers& c) {
  TOleContainer* w = ControlOf(c);
  if (!w) return;
  // A value outside alNone to alClient leaves the window's alignment as it was.
  if (c.align >= alNone && c.align <= alClient) w->SetAlign(static_cast<TAlign>(c.align));
  w->SetBounds(c.left, c.top, c.width, c.height);
  w->SetBorderStyle(c.borderStyle);
  w->SetColor(c.color);
  w->Cursor = static_cast<int16_t>(c.cursor);
  w->SetEnabled(c.enabled != 0);
  w->Hint = c.hint;
  w->ShowHint = c.showHint != 0;
  // Cleared after ShowHint so that the record's own setting holds instead of the parent's.
  w->ParentShowHint = false;
  if (c.tabOrder >= 0 && w->HandleAllocated()) w->SetTabOrder(c.tabOrder);
  w->SetVisible(c.visible != 0);
  // Stored again so that the record does not keep an old number if the window was recreated.
  if (w->HandleAllocated()) c.window = reinterpret_cast<uintptr_t>(w->Handle());
}

void OleContainerReadBounds(TOLEContainers& c) {
  TOleContainer* w = ControlOf(c);
  if (!w) return;
  c.left = w->Left();
  c.top = w->Top();
  c.width = w->Width();
  c.height = w->Height();
  if (w->HandleAllocated()) c.window = reinterpret_cast<uintptr_t>(w->Handle());
}

}  // namespace tailrun
