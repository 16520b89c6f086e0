// Panels (type 33): TPanel with its event slots and the message hook (the
// panel's window handle first). Controls name a panel as their parent.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/panels.h"

namespace tailrun {

namespace {

class TPanels : public ControlWrapper<TPanel> {
 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
    MessageHook(HookPosition, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), msg,
                static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    return TPanel::WndProc(msg, wp, lp);
  }
};

TPanels& PanelAt(int32_t index) { return InstanceAt<TPanels>(kObjPanel, index); }

std::unique_ptr<ObjectInstance> CreatePanel(int32_t index) {
  auto p = std::make_unique<TPanels>();
  p->Tag = index;
  p->OnClick = DispatchClick;
  p->OnDblClick = DispatchDblClick;
  p->OnMouseDown = DispatchMouseDown;
  p->OnMouseMove = DispatchMouseMove;
  p->OnMouseUp = DispatchMouseUp;
  return p;
}

TFont* FontOfPanel(int32_t index) { return &PanelAt(index).Font; }

// A bevel ordinal 0..2, or nothing for another value.
bool ReadBevel(TPanelBevel& bevel) {
  const int32_t v = ArgRounded();
  if (v < bvNone || v > bvRaised) return false;
  bevel = static_cast<TPanelBevel>(v);
  return true;
}

}  // namespace

// extern gives this const object external linkage, which it would not have by default.
extern const ObjectFamilyHooks kPanelHooks{.create = CreatePanel, .fontOf = FontOfPanel};

void PanelWriteBevelInner(const SelectorCall& c) {
  TPanelBevel b;
  if (ReadBevel(b)) PanelAt(c.index).SetBevelInner(b);
}
void PanelWriteBevelOuter(const SelectorCall& c) {
  TPanelBevel b;
  if (ReadBevel(b)) PanelAt(c.index).SetBevelOuter(b);
}
void PanelWriteBevelWidth(const SelectorCall& c) { PanelAt(c.index).SetBevelWidth(ArgRounded()); }
void PanelWriteBorderStyle(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v == bsNoBorder || v == bsSingleBorder) PanelAt(c.index).SetBorderStyle(static_cast<TBorderStyle>(v));
}
void PanelWriteAlignment(const SelectorCall& c) {
  const int32_t v = ArgRounded();
  if (v >= taLeftJustify && v <= taCenter) PanelAt(c.index).SetAlignment(static_cast<TAlignment>(v));
}

void PanelReadBevelInner(const SelectorCall& c, Eval& e) { e.PushNum(PanelAt(c.index).BevelInner()); }
void PanelReadBevelOuter(const SelectorCall& c, Eval& e) { e.PushNum(PanelAt(c.index).BevelOuter()); }
void PanelReadBevelWidth(const SelectorCall& c, Eval& e) { e.PushNum(PanelAt(c.index).BevelWidth()); }
void PanelReadBorderStyle(const SelectorCall& c, Eval& e) { e.PushNum(PanelAt(c.index).BorderStyle()); }
void PanelReadAlignment(const SelectorCall& c, Eval& e) { e.PushNum(PanelAt(c.index).Alignment()); }

}  // namespace tailrun
