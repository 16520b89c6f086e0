// Glass frames (type 76): windowless translucent frames. A declaration only
// reserves the index; Create makes the frame, owned by and placed on a
// container. Five handler slots, connected by Create; Tag = index.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/canvas_ops.h"
#include "objects/control_parent.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "toolkit/glass_frame.h"

namespace tailrun {

namespace {

// The entry exists from the declaration on, and created tells whether Create has run for it. Both
// stages use the same object, so Create allocates nothing.
class TGlassFrames : public TGlassFrame, public ObjectInstance {
 public:
  // Tested by GlassAt and GlassLookup; CreateFrame is where it becomes true, and nothing here sets
  // it back.
  bool created = false;
  int32_t OnClickPosition = 0, OnDblClickPosition = 0, OnMouseDownPosition = 0, OnMouseUpPosition = 0,
          OnMouseMovePosition = 0;
};

// Gives the entry whether or not it has been created. CreateFrame needs this form, as GlassAt
// would refuse a frame that is still to be made.
TGlassFrames& EntryAt(int32_t index) { return InstanceAt<TGlassFrames>(kObjGlassFrame, index); }

// A frame that Create has made; any other entry is not there yet.
TGlassFrames& GlassAt(int32_t index) {
  // Raises a list-index error for a reserved entry, so the selectors below can rely on a frame
  // that has a parent operand behind it.
  TGlassFrames& g = EntryAt(index);
  if (!g.created)
    RaiseError(ErrorKind::ListIndex, "glass frame " + std::to_string(index) + " has not been created");
  return g;
}

int32_t GlassLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* g = dynamic_cast<TGlassFrames*>(sender);
  // A frame that is only reserved answers 0 and leaves the caller's index untouched.
  if (!g || !g->created) return 0;
  index = g->Tag;
  switch (event) {
    case EventKind::Click: return g->OnClickPosition;
    case EventKind::DblClick: return g->OnDblClickPosition;
    case EventKind::MouseDown: return g->OnMouseDownPosition;
    case EventKind::MouseUp: return g->OnMouseUpPosition;
    case EventKind::MouseMove: return g->OnMouseMovePosition;
    default: return 0;
  }
}

std::unique_ptr<ObjectInstance> ReserveGlassFrame(int32_t) {
  auto g = std::make_unique<TGlassFrames>();
  // Hidden until CreateFrame has placed it on a container.
  g->SetVisible(false);
  return g;
}

double Flag(bool v) { return v ? 1 : 0; }

// Turns a reserved entry into a working frame. Running it again for the same index moves the frame
// to the new container and shows it, while the handler positions assigned before stay.
void CreateFrame(int32_t index) {
  TGlassFrames& g = EntryAt(index);
  // The container operand is read before anything is changed, so an error raised there leaves the
  // entry not created.
  TWinControl* owner = ReadParentContainer();
  g.Tag = index;
  g.created = true;
  // The events are connected while the positions may still be 0; GlassLookup then reports that
  // there is no handler.
  g.OnClick = DispatchClick;
  g.OnDblClick = DispatchDblClick;
  g.OnMouseDown = DispatchMouseDown;
  g.OnMouseMove = DispatchMouseMove;
  g.OnMouseUp = DispatchMouseUp;
  RegisterHandlerLookup(kObjGlassFrame, GlassLookup);
  // The parent is set before the frame is shown, so it becomes visible in its place.
  g.SetParent(owner);
  g.SetVisible(true);
}

}  // namespace

extern const ObjectFamilyHooks kGlassFrameHooks{.create = ReserveGlassFrame};

void GlassWriteSelector(const SelectorCall& c) {
  // Create is taken out before GlassAt is called, because that check would reject the very entry
  // Create is meant for.
  if (c.selector == 23) {
    CreateFrame(c.index);
    return;
  }
  // On a frame not yet created this raises before any operand of the selector has been read.
  TGlassFrames& g = GlassAt(c.index);
  switch (c.selector) {
    case 0: g.SetLeft(ArgRounded()); break;
    case 1: g.SetHeight(ArgRounded()); break;
    case 2: g.SetTop(ArgRounded()); break;
    case 3: g.SetWidth(ArgRounded()); break;
    case 4: g.SetHeight(ArgRounded()); break;  // no frame: the client area is the whole frame
    case 5: g.SetWidth(ArgRounded()); break;
    case 6: g.SetColor(ArgRounded()); break;
    // The rounded byte counts, so 0.3 gives false here although it is not zero.
    case 7: g.SetEnabled(ArgRoundedBoolean() != 0); break;
    case 8: g.SetVisible(ArgRoundedBoolean() != 0); break;
    case 9: g.ShowHint = ArgRoundedBoolean() != 0, g.ParentShowHint = false; break;
    case 10: g.Hint = ArgText(); break;
    case 11: g.PopupMenu = ReadPopupMenuOperand(); break;
    case 12: g.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 13: CanvasSetHandle(g.Canvas()); break;
    case 14: g.SetAlign(static_cast<TAlign>(ArgRounded() & 0xFF)); break;
    // Stored as a byte and not reduced to 0 or 1: 2 reads back as 2, and 256 becomes 0.
    case 15: g.Moveable = static_cast<uint8_t>(ArgRounded()); break;
    case 16: g.SetTransparency(ArgRounded()); break;
    case 17: g.SetTranspColor(ArgRounded()); break;
    // Only the position changes; the event itself was connected by CreateFrame, so assigning 0 is
    // enough to silence it.
    case 18: g.OnClickPosition = ReadHandlerPosition(); break;
    case 19: g.OnDblClickPosition = ReadHandlerPosition(); break;
    case 20: g.OnMouseDownPosition = ReadHandlerPosition(); break;
    case 21: g.OnMouseMovePosition = ReadHandlerPosition(); break;
    case 22: g.OnMouseUpPosition = ReadHandlerPosition(); break;
    default: break;
  }
}

// Reading also needs a created frame. Popup menu, handler positions and Create have no case and
// push nothing.
void GlassReadSelector(const SelectorCall& c, Eval& e) {
  TGlassFrames& g = GlassAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(g.Left()); break;
    case 1: e.PushNum(g.Height()); break;
    case 2: e.PushNum(g.Top()); break;
    case 3: e.PushNum(g.Width()); break;
    // Selectors 4 and 5 give the same numbers as 1 and 3, matching the writer.
    case 4: e.PushNum(g.Height()); break;
    case 5: e.PushNum(g.Width()); break;
    case 6: e.PushNum(g.Color()); break;
    case 7: e.PushNum(Flag(g.Enabled())); break;
    case 8: e.PushNum(Flag(g.Visible())); break;
    case 9: e.PushNum(Flag(g.ShowsHints())); break;
    case 10: e.PushStr(g.Hint); break;
    case 12: e.PushNum(g.Cursor); break;
    case 13: CanvasReadHandle(g.Canvas(), e); break;
    case 14: e.PushNum(g.Align()); break;
    case 15: e.PushNum(g.Moveable); break;
    case 16: e.PushNum(g.Transparency()); break;
    case 17: e.PushNum(g.TranspColor()); break;
    default: break;
  }
}

}  // namespace tailrun
