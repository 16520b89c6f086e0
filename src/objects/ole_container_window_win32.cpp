// The window of an automation container: a TOleContainer on the parent the
// program gives, its events run through the dispatchers once assigned.
#include <memory>

#include "events/dispatchers.h"
#include "objects/automation_objects.h"
#include "objects/form_family.h"
#include "objects/ole_container_window.h"
#include "runtime/errors.h"
#include "toolkit/forms.h"
#include "toolkit/ole_container.h"

namespace tailrun {

namespace {

// Null until OleContainerSetParent has created the control, so callers test the result. The cast
// is unchecked: windowControl must hold nothing but a TOleContainer.
TOleContainer* ControlOf(TOLEContainers& c) { return static_cast<TOleContainer*>(c.windowControl.get()); }

// The handler position of a container for an event.
int32_t ContainerLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* control = dynamic_cast<TOleContainer*>(sender);
  // Tag is checked before it is used as an index. With 3 containers, a Tag of 3 or -1 ends here
  // with 0, the answer for no handler.
  if (!control || control->Tag < 0 || static_cast<size_t>(control->Tag) >= ObjectCount(kTypeOleContainer)) return 0;
  auto& c = InstanceAt<TOLEContainers>(kTypeOleContainer, control->Tag);
  // The record must still own this very control; otherwise the handlers of another record with the
  // same index would answer for it.
  if (ControlOf(c) != control) return 0;
  index = control->Tag;
  switch (event) {
    case EventKind::ObjectMove: return c.handlers[kOnObjectMove];
    case EventKind::Resize: return c.handlers[kOnResize];
    case EventKind::KeyDown: return c.handlers[kOnKeyDown];
    case EventKind::KeyPress: return c.handlers[kOnKeyPress];
    case EventKind::KeyUp: return c.handlers[kOnKeyUp];
    case EventKind::MouseDown: return c.handlers[kOnMouseDown];
    case EventKind::MouseMove: return c.handlers[kOnMouseMove];
    case EventKind::MouseUp: return c.handlers[kOnMouseUp];
    default: return 0;
  }
}

TWinControl* ParentControl(const ObjectRef& parent) {
  if (parent.type == kObjForm) return &FormOf(parent.index);
  // Types without a family or without list storage are turned away before the lookup, so they end
  // as an invalid parent in OleContainerSetParent.
  if (!HasFamily(parent.type) || TypeInfo(parent.type).storage != ObjectStorage::List) return nullptr;
  return dynamic_cast<TWinControl*>(&ObjectLookup(parent.type, parent.index));
}

}  // namespace

void OleContainerHookEvent(TOLEContainers& c, int event) {
  TOleContainer* w = ControlOf(c);
  // Before the window exists nothing can be connected; OleContainerSetParent calls this again for
  // every event once it does. The event number indexes handlers ahead of the switch, so it must be
  // a valid position of that array.
  if (!w || c.handlers[event] == 0) return;
  switch (event) {
    case kOnObjectMove: w->OnObjectMove = DispatchObjectMove; break;
    case kOnResize: w->OnResize = DispatchResize; break;
    case kOnKeyDown: w->OnKeyDown = DispatchKeyDown; break;
    case kOnKeyPress: w->OnKeyPress = DispatchKeyPress; break;
    case kOnKeyUp: w->OnKeyUp = DispatchKeyUp; break;
    case kOnMouseDown: w->OnMouseDown = DispatchMouseDown; break;
    case kOnMouseMove: w->OnMouseMove = DispatchMouseMove; break;
    case kOnMouseUp: w->OnMouseUp = DispatchMouseUp; break;
    default: break;
  }
}

void OleContainerSetParent(TOLEContainers& c, const ObjectRef& parent) {
  TWinControl* p = ParentControl(parent);
  // Checked before anything is created, so a bad parent leaves the record as it was.
  if (!p) RaiseError(ErrorKind::Convert, "Invalid parent for " + ObjectTypeName(kTypeOleContainer) + " objects");
  // The control is made once; a later call only moves the same control to the new parent.
  if (!c.windowControl) {
    auto control = std::make_shared<TOleContainer>();
    control->Tag = c.tag;
    c.windowControl = control;
    RegisterHandlerLookup(kTypeOleContainer, ContainerLookup);
    // Picks up handlers that were assigned while there was no control to connect them to.
    for (int e = 0; e < kContainerEventCount; ++e) OleContainerHookEvent(c, e);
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
