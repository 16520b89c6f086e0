// Check boxes (type 40) and radio buttons (type 41): the two on/off
// controls share their selectors (the shared control properties); they
// differ in how Checked converts its value and where its read comes from.
// No toolkit event is connected at creation: assigning OnClick connects
// the click.
#include <memory>

#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/check_box.h"
#include "toolkit/radio_button.h"

namespace tailrun {

class TCheckBoxs : public ControlWrapper<TCheckBox> {};
class TRadioButtons : public ControlWrapper<TRadioButton> {};

namespace {

TCheckBoxs& CheckBoxAt(int32_t i) { return InstanceAt<TCheckBoxs>(kObjCheckBox, i); }
TRadioButtons& RadioButtonAt(int32_t i) { return InstanceAt<TRadioButtons>(kObjRadioButton, i); }

template <class T>
std::unique_ptr<ObjectInstance> CreateOnOff(int32_t index) {
  auto c = std::make_unique<T>();
  // OnOffLookup depends on this tag to get from the sender of a click back to the object index.
  c->Tag = index;
  return c;
}

TFont* CheckBoxFont(int32_t i) { return &CheckBoxAt(i).Font; }
TFont* RadioButtonFont(int32_t i) { return &RadioButtonAt(i).Font; }

}  // namespace

extern const ObjectFamilyHooks kCheckBoxHooks{.create = CreateOnOff<TCheckBoxs>, .fontOf = CheckBoxFont};
extern const ObjectFamilyHooks kRadioButtonHooks{.create = CreateOnOff<TRadioButtons>, .fontOf = RadioButtonFont};

// A check box reads 1 only when checked (a grayed box reads 0).
void CheckBoxWriteChecked(const SelectorCall& c) { CheckBoxAt(c.index).SetChecked(ArgRoundedBoolean() != 0); }
void CheckBoxReadChecked(const SelectorCall& c, Eval& e) {
  e.PushNum(CheckBoxAt(c.index).State() == cbChecked ? 1 : 0);
}

void RadioButtonWriteChecked(const SelectorCall& c) { RadioButtonAt(c.index).SetChecked(ArgNonzeroBoolean()); }
void RadioButtonReadChecked(const SelectorCall& c, Eval& e) { e.PushNum(RadioButtonAt(c.index).Checked() ? 1 : 0); }

}  // namespace tailrun
