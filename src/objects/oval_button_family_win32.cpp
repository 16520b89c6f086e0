// Oval buttons (type 64): toolkit oval buttons with their event slots; the
// click and mouse events are connected at creation. The glyph face rows are
// the glyph buttons' (objects/glyph_button_selectors.h).
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/oval_button.h"

namespace tailrun {

namespace {

class TOvalBtns : public ControlWrapper<TOvalButton> {
 public:
  uint8_t transparentByte = 0;  // Transparent as written
};

TOvalBtns& OvalAt(int32_t index) { return InstanceAt<TOvalBtns>(kObjOvalButton, index); }

std::unique_ptr<ObjectInstance> CreateOvalButton(int32_t index) {
  auto b = std::make_unique<TOvalBtns>();
  b->Tag = index;
  b->OnClick = DispatchClick;
  b->OnMouseDown = DispatchMouseDown;
  b->OnMouseMove = DispatchMouseMove;
  b->OnMouseUp = DispatchMouseUp;
  return b;
}

TFont* FontOfOvalButton(int32_t index) { return &OvalAt(index).Font; }

}  // namespace

// A const object at namespace scope is private to its file by default; extern makes it visible to
// the code that links to it by name.
extern const ObjectFamilyHooks kOvalButtonHooks{.create = CreateOvalButton, .fontOf = FontOfOvalButton};

void OvalWriteDown(const SelectorCall& c) { OvalAt(c.index).SetDown(ArgNonzeroBoolean()); }
void OvalWriteFlat(const SelectorCall& c) { OvalAt(c.index).SetFlat(ArgNonzeroBoolean()); }
void OvalWriteGroupIndex(const SelectorCall& c) { OvalAt(c.index).SetGroupIndex(ArgRounded()); }
void OvalWriteColorHighlight(const SelectorCall& c) { OvalAt(c.index).SetColorHighlight(ArgRounded()); }
void OvalWriteColorShadow(const SelectorCall& c) { OvalAt(c.index).SetColorShadow(ArgRounded()); }
void OvalWriteTransparent(const SelectorCall& c) {
  TOvalBtns& b = OvalAt(c.index);
  b.transparentByte = ArgRoundedBoolean();
  b.SetTransparent(b.transparentByte != 0);
}
void OvalWriteTransparentColor(const SelectorCall& c) { OvalAt(c.index).SetTransparentColor(ArgRounded()); }

void OvalReadDown(const SelectorCall& c, Eval& e) { e.PushNum(OvalAt(c.index).Down() ? 1 : 0); }
void OvalReadFlat(const SelectorCall& c, Eval& e) { e.PushNum(OvalAt(c.index).Flat() ? 1 : 0); }
void OvalReadGroupIndex(const SelectorCall& c, Eval& e) { e.PushNum(OvalAt(c.index).GroupIndex()); }
void OvalReadColorHighlight(const SelectorCall& c, Eval& e) { e.PushNum(OvalAt(c.index).ColorHighlight()); }
void OvalReadColorShadow(const SelectorCall& c, Eval& e) { e.PushNum(OvalAt(c.index).ColorShadow()); }
void OvalReadTransparent(const SelectorCall& c, Eval& e) {
  TOvalBtns& b = OvalAt(c.index);
  e.PushNum(RoundedBooleanRead(b.Transparent(), b.transparentByte));
}
void OvalReadTransparentColor(const SelectorCall& c, Eval& e) { e.PushNum(OvalAt(c.index).TransparentColor()); }

}  // namespace tailrun
