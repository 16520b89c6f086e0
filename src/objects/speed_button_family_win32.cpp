// Speed buttons (type 51): toolkit speed buttons with their event slots;
// each event is connected when its handler is assigned. The glyph face
// rows are the glyph buttons' (objects/glyph_button_selectors.h).
#include <memory>

#include "expr/evaluator.h"
#include "objects/canvas_ops.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/speed_button.h"

namespace tailrun {

namespace {

class TCoolBtns : public ControlWrapper<TSpeedButton> {
 public:
  KeptByte down;         // Down as written; a click or the group changes it too
  uint8_t flatByte = 0;  // Flat as written
};

TCoolBtns& SpeedAt(int32_t index) { return InstanceAt<TCoolBtns>(kObjSpeedButton, index); }

std::unique_ptr<ObjectInstance> CreateSpeedButton(int32_t index) {
  auto b = std::make_unique<TCoolBtns>();
  b->Tag = index;
  return b;
}

// Points into the button itself, so the pointer is good only as long as the button exists.
TFont* FontOfSpeedButton(int32_t index) { return &SpeedAt(index).Font; }

}  // namespace

extern const ObjectFamilyHooks kSpeedButtonHooks{.create = CreateSpeedButton, .fontOf = FontOfSpeedButton};

void SpeedWriteAllowAllUp(const SelectorCall& c) { SpeedAt(c.index).SetAllowAllUp(ArgNonzeroBoolean()); }
void SpeedWriteDown(const SelectorCall& c) {
  TCoolBtns& b = SpeedAt(c.index);
  const uint8_t byte = ArgRoundedBoolean();
  b.SetDown(byte != 0);
  b.down.Keep(byte, b.DownChanges());
}
void SpeedWriteFlat(const SelectorCall& c) {
  TCoolBtns& b = SpeedAt(c.index);
  b.flatByte = ArgRoundedBoolean();
  b.SetFlat(b.flatByte != 0);
}
void SpeedWriteGroupIndex(const SelectorCall& c) { SpeedAt(c.index).SetGroupIndex(ArgRounded()); }

void SpeedReadAllowAllUp(const SelectorCall& c, Eval& e) { e.PushNum(SpeedAt(c.index).AllowAllUp() ? 1 : 0); }
void SpeedReadDown(const SelectorCall& c, Eval& e) {
  TCoolBtns& b = SpeedAt(c.index);
  e.PushNum(b.down.Read(b.Down(), b.DownChanges()));
}
void SpeedReadFlat(const SelectorCall& c, Eval& e) {
  TCoolBtns& b = SpeedAt(c.index);
  e.PushNum(RoundedBooleanRead(b.Flat(), b.flatByte));
}
void SpeedReadGroupIndex(const SelectorCall& c, Eval& e) { e.PushNum(SpeedAt(c.index).GroupIndex()); }
void SpeedReadCanvasHandle(const SelectorCall& c, Eval& e) { CanvasReadHandle(SpeedAt(c.index).Canvas(), e); }

}  // namespace tailrun
