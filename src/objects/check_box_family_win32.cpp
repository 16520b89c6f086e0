// Check boxes (type 40) and radio buttons (type 41): the two on/off
// controls share their selectors; they differ in how Checked converts its
// value and where its read comes from. No toolkit event is connected at
// creation: assigning OnClick connects the click.
#include <memory>

#include "events/dispatchers.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_operands.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "runtime/numeric.h"
#include "toolkit/check_box.h"
#include "toolkit/radio_button.h"

namespace tailrun {

// The handler position sits in a nested struct because OnClick is already the name of the toolkit
// event on the same object.
class TCheckBoxs : public TCheckBox, public ObjectInstance {
 public:
  struct {
    int32_t OnClick = 0;
  } slots;
  uint8_t showHint = 0;  // the rounded Boolean last written
};

class TRadioButtons : public TRadioButton, public ObjectInstance {
 public:
  struct {
    int32_t OnClick = 0;
  } slots;
  uint8_t showHint = 0;
};

namespace {

template <class T>
int32_t OnOffLookup(uint8_t type, TComponent* sender, EventKind event, int32_t& index) {
  auto* c = dynamic_cast<T*>(sender);
  if (!c || event != EventKind::Click) return 0;
  // The tag has to be in range before InstanceAt is asked, and the entry found must be the sender
  // itself. If not, 0 is returned and index stays untouched.
  if (c->Tag < 0 || static_cast<size_t>(c->Tag) >= ObjectCount(type) || &InstanceAt<T>(type, c->Tag) != c) return 0;
  index = c->Tag;
  return c->slots.OnClick;
}

template <class T>
std::unique_ptr<ObjectInstance> CreateOnOff(int32_t index) {
  auto c = std::make_unique<T>();
  // OnOffLookup depends on this tag to get from the sender of a click back to the object index.
  c->Tag = index;
  return c;
}

// The selectors both types share; Checked (7) is the caller's.
template <class T>
void WriteShared(T& c, uint8_t selector) {
  // A selector without a case consumes no operand. Number 12, the window handle, can only be read.
  switch (selector) {
    case 0: c.SetCaption(ArgText()); break;
    case 1: c.SetLeft(ArgRounded()); break;
    case 2: c.SetHeight(ArgRounded()); break;
    case 3: c.SetParent(controls::ReadParentOperand()); break;
    case 4: c.SetTop(ArgRounded()); break;
    case 5: c.SetWidth(ArgRounded()); break;
    case 6:
      // An operand that yields no font leaves the present one in place.
      if (TFont* font = ReadFontOperand()) c.Font.Assign(*font);
      break;
    case 8:
      // The position is stored before the event is connected, so a click always finds the new
      // handler. Until this selector runs, a click calls no dispatcher.
      c.slots.OnClick = ReadHandlerPosition();
      c.OnClick = DispatchClick;
      break;
    case 9: c.SetEnabled(ArgNonzeroBoolean()); break;
    case 10: c.SetVisible(ArgNonzeroBoolean()); break;
    case 11: c.PopupMenu = ReadPopupMenuOperand(); break;
    case 14: {
      const int32_t a = ArgRounded();
      // The number has been consumed by now, so a value outside the enumeration leaves the
      // alignment alone and the code position correct.
      if (a >= alNone && a <= alClient) c.SetAlign(static_cast<TAlign>(a));
      break;
    }
    case 15: c.Hint = ArgText(); break;
    case 16:
      // The byte is kept beside the toolkit flag because ShowHint can hold only on or off, while
      // ReadShared gives the byte back.
      c.showHint = ArgRoundedBoolean();
      c.ShowHint = c.showHint != 0;
      // Without this the parent's hint setting could take the place of the one just written.
      c.ParentShowHint = false;
      break;
    case 17: c.SetTabOrder(ArgRounded()); break;
    default: break;
  }
}

template <class T>
void ReadShared(T& c, uint8_t selector, Eval& e) {
  switch (selector) {
    case 0: e.PushStr(c.Caption()); break;
    case 1: e.PushNum(c.Left()); break;
    case 2: e.PushNum(c.Height()); break;
    case 4: e.PushNum(c.Top()); break;
    case 5: e.PushNum(c.Width()); break;
    case 9: e.PushNum(c.Enabled() ? 1 : 0); break;
    case 10: e.PushNum(c.Visible() ? 1 : 0); break;
    case 12: e.PushNum(controls::HandleNumber(c.Handle())); break;
    case 14: e.PushNum(c.Align()); break;
    case 15: e.PushStr(c.Hint); break;
    // Off reads as 0. On gives the stored byte, so 255 reads as 255; if ShowHint is on while the
    // stored byte is 0, the answer is 1.
    case 16: e.PushNum(c.ShowHint ? (c.showHint ? c.showHint : 1) : 0); break;
    // Narrowed to a signed 16-bit number, so 65535 would read as -1.
    case 17: e.PushNum(static_cast<int16_t>(c.TabOrder())); break;
    default: break;
  }
}

TCheckBoxs& CheckBoxAt(int32_t i) { return InstanceAt<TCheckBoxs>(kObjCheckBox, i); }
TRadioButtons& RadioButtonAt(int32_t i) { return InstanceAt<TRadioButtons>(kObjRadioButton, i); }

std::unique_ptr<ObjectInstance> CreateCheckBox(int32_t index) {
  // The lambda supplies the type number that OnOffLookup needs but the lookup signature does not
  // carry. It captures nothing, and registering it again for the next box changes nothing in its
  // behaviour.
  RegisterHandlerLookup(kObjCheckBox, [](TComponent* s, EventKind ev, int32_t& i) {
    return OnOffLookup<TCheckBoxs>(kObjCheckBox, s, ev, i);
  });
  return CreateOnOff<TCheckBoxs>(index);
}
std::unique_ptr<ObjectInstance> CreateRadioButton(int32_t index) {
  RegisterHandlerLookup(kObjRadioButton, [](TComponent* s, EventKind ev, int32_t& i) {
    return OnOffLookup<TRadioButtons>(kObjRadioButton, s, ev, i);
  });
  return CreateOnOff<TRadioButtons>(index);
}

TFont* CheckBoxFont(int32_t i) { return &CheckBoxAt(i).Font; }
TFont* RadioButtonFont(int32_t i) { return &RadioButtonAt(i).Font; }

}  // namespace

extern const ObjectFamilyHooks kCheckBoxHooks{.create = CreateCheckBox, .fontOf = CheckBoxFont};
extern const ObjectFamilyHooks kRadioButtonHooks{.create = CreateRadioButton, .fontOf = RadioButtonFont};

void CheckBoxWrite(const SelectorCall& c) {
  TCheckBoxs& box = CheckBoxAt(c.index);
  // Checked is handled before the shared selectors because the two controls convert the operand
  // with different functions; WriteShared has no case 7 and would leave the operand unread.
  if (c.selector == 7) box.SetChecked(ArgRoundedBoolean() != 0);
  else WriteShared(box, c.selector);
}

void CheckBoxRead(const SelectorCall& c, Eval& e) {
  TCheckBoxs& box = CheckBoxAt(c.index);
  // Only the fully checked state counts as 1, so a greyed box reads as 0.
  if (c.selector == 7) e.PushNum(box.State() == cbChecked ? 1 : 0);
  else ReadShared(box, c.selector, e);
}

void RadioButtonWrite(const SelectorCall& c) {
  TRadioButtons& button = RadioButtonAt(c.index);
  // Takes the nonzero conversion, where the check box uses the rounding one; merging the two would
  // change which fractional values switch a control on.
  if (c.selector == 7) button.SetChecked(ArgNonzeroBoolean());
  else WriteShared(button, c.selector);
}

void RadioButtonRead(const SelectorCall& c, Eval& e) {
  TRadioButtons& button = RadioButtonAt(c.index);
  // A radio button has no third state to tell apart, so its Checked property is read directly.
  if (c.selector == 7) e.PushNum(button.Checked() ? 1 : 0);
  else ReadShared(button, c.selector, e);
}

}  // namespace tailrun
