// Glass frames (type 76): windowless translucent frames. A declaration only
// reserves the index; Create makes the frame, owned by and placed on a
// container, and connects its events; Tag = index. Every other selector on
// a frame that Create has not made finds no such entry.
#include <memory>
#include <string>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_ops.h"
#include "objects/control_parent.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "toolkit/glass_frame.h"

namespace tailrun {

namespace {

class TGlassFrames : public ControlWrapper<TGlassFrame> {
 public:
  bool created = false;

  TControl& Control() override { return Made(); }
  bool Connect(EventKind kind) override { return Made().ControlWrapper::Connect(kind); }

  // The frame, once Create has made it.
  TGlassFrames& Made() {
    if (!created)
      RaiseError(ErrorKind::ListIndex, "glass frame " + std::to_string(Tag) + " has not been created");
    return *this;
  }
};

// Gives the entry whether or not it has been created. CreateFrame needs this form, as GlassAt
// would refuse a frame that is still to be made.
TGlassFrames& EntryAt(int32_t index) { return InstanceAt<TGlassFrames>(kObjGlassFrame, index); }

// A frame that Create has made; any other entry is not there yet.
TGlassFrames& GlassAt(int32_t index) { return EntryAt(index).Made(); }

// The entry's Tag is its index from the start, so that the message of a
// frame not yet made names it.
std::unique_ptr<ObjectInstance> ReserveGlassFrame(int32_t index) {
  auto g = std::make_unique<TGlassFrames>();
  g->Tag = index;
  g->SetVisible(false);
  return g;
}

}  // namespace

extern const ObjectFamilyHooks kGlassFrameHooks{.create = ReserveGlassFrame};

void GlassWriteCreate(const SelectorCall& c) {
  TGlassFrames& g = EntryAt(c.index);
  TWinControl* owner = ReadParentContainer();
  g.created = true;
  // The frame starts without handlers (an event written before it was
  // made stored its position only on the way to the error).
  for (size_t k = 0; k < kEventKindCount; ++k) g.Handler(static_cast<EventKind>(k)) = 0;
  g.OnClick = DispatchClick;
  g.OnDblClick = DispatchDblClick;
  g.OnMouseDown = DispatchMouseDown;
  g.OnMouseMove = DispatchMouseMove;
  g.OnMouseUp = DispatchMouseUp;
  g.SetParent(owner);
  g.SetVisible(true);
}

void GlassWriteCanvasHandle(const SelectorCall& c) { CanvasSetHandle(GlassAt(c.index).Canvas()); }
void GlassWriteMoveable(const SelectorCall& c) { GlassAt(c.index).Moveable = static_cast<uint8_t>(ArgRounded()); }
void GlassWriteTransparency(const SelectorCall& c) { GlassAt(c.index).SetTransparency(ArgRounded()); }
void GlassWriteTranspColor(const SelectorCall& c) { GlassAt(c.index).SetTranspColor(ArgRounded()); }

void GlassReadCanvasHandle(const SelectorCall& c, Eval& e) { CanvasReadHandle(GlassAt(c.index).Canvas(), e); }
void GlassReadMoveable(const SelectorCall& c, Eval& e) { e.PushNum(GlassAt(c.index).Moveable); }
void GlassReadTransparency(const SelectorCall& c, Eval& e) { e.PushNum(GlassAt(c.index).Transparency()); }
void GlassReadTranspColor(const SelectorCall& c, Eval& e) { e.PushNum(GlassAt(c.index).TranspColor()); }

}  // namespace tailrun
