// Status bars (type 60): toolkit status bars whose Tag holds the OnResize
// handler position; the resize event is connected at creation.
#include <memory>

#include "events/dispatchers.h"
#include "exec/print_format.h"
#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_parent.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "platform/desktop.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/status_bar.h"

namespace tailrun {

namespace {

// Creates status bars as toolkit controls and maps the program's selectors to their properties and
// panels. Tag holds the resize handler's position here, not the object index, so StatusLookup has
// to search the object list to learn which bar sent the event. Panels are addressed by an index
// and a sub-selector byte that follow the selector in the program code, and both switches decode
// them in that order.
class TStatusBars : public TStatusBar, public ObjectInstance {};

TStatusBars& StatusAt(int32_t index) { return InstanceAt<TStatusBars>(kObjStatusBar, index); }

int32_t StatusLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* s = dynamic_cast<TStatusBars*>(sender);
  // A Tag of 0 means no handler was assigned; testing it first saves the search through the list.
  if (!s || event != EventKind::Resize || s->Tag == 0) return 0;
  index = IndexInList(kObjStatusBar, s);
  // A bar that is not in the list gets no handler call, and index stays negative.
  return index < 0 ? 0 : s->Tag;
}

std::unique_ptr<ObjectInstance> CreateStatusBar(int32_t) {
  auto s = std::make_unique<TStatusBars>();
  // Connected at once because assigning a handler later writes only Tag. Until then StatusLookup
  // answers 0 for this bar.
  s->OnResize = DispatchResize;
  RegisterHandlerLookup(kObjStatusBar, StatusLookup);
  return s;
}

double Flag(bool v) { return v ? 1 : 0; }

}  // namespace

extern const ObjectFamilyHooks kStatusBarHooks{.create = CreateStatusBar};

void StatusWriteSelector(const SelectorCall& c) {
  TStatusBars& s = StatusAt(c.index);
  switch (c.selector) {
    // The low byte alone is used, so 258 acts as 2.
    case 0: s.SetAlign(static_cast<TAlign>(ArgRounded() & 0xFF)); break;
    case 1: s.SetLeft(ArgRounded()); break;
    case 2: s.SetHeight(ArgRounded()); break;
    case 3: s.SetTop(ArgRounded()); break;
    case 4: s.SetWidth(ArgRounded()); break;
    case 5: ReadParentOf(s); break;
    case 6: s.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 7: s.SetEnabled(ArgNonzeroBoolean()); break;
    case 8: s.SetVisible(ArgNonzeroBoolean()); break;
    case 9: s.ShowHint = ArgNonzeroBoolean(), s.ParentShowHint = false; break;
    case 10: s.Hint = ArgText(); break;
    case 11: s.SetSimplePanel(ArgNonzeroBoolean()); break;
    case 12: s.SetSimpleText(ArgText()); break;
    case 13: s.SetSizeGrip(ArgNonzeroBoolean()); break;
    case 14: s.SetTabOrder(ArgRounded()); break;
    // The callback reads the text of one item and appends a panel for it, so existing panels stay
    // in front of the new ones.
    case 15: ReadItemList([&] { s.AddPanel(ArgText()); }); break;
    case 16: SkipSeparator(); s.Clear(); break;
    case 17: {
      // Index, sub-selector and value are all taken from the program code before the panel is
      // looked up. A bad index therefore still leaves the code position behind the whole
      // statement.
      const int32_t index = ArgRounded();
      const uint8_t sub = rt.code.U8();
      double n = 0;
      std::string text;
      // The result 1 means the expression was a text and `text` holds it; otherwise the value is
      // in n.
      const bool isText = ExpressionEvaluator(n, text) == 1;
      try {
        const TStatusPanel* p = s.Panel(index);
        if (!p) break;  // a panel write with a bad index changes nothing
        // Works on a copy with one field changed and hands the whole panel back, so the other
        // fields keep their values.
        TStatusPanel v = *p;
        // A number written to the text sub-selector is formatted first, while width and alignment
        // are rounded to 32-bit integers. An unknown sub-selector leaves the switch without an
        // update.
        if (sub == 0) v.text = isText ? text : FormatNumberAsText(n);
        else if (sub == 3) v.width = Round32(n);
        else if (sub == 4) v.alignment = Round32(n);
        else break;
        s.UpdatePanel(index, v);
      } catch (const RuntimeError&) {
        // a panel write that fails changes nothing
      }
      break;
    }
    case 18: s.PopupMenu = ReadPopupMenuOperand(); break;
    case 19: s.Tag = ReadHandlerPosition(); break;
    default: break;
  }
}

void StatusReadSelector(const SelectorCall& c, Eval& e) {
  TStatusBars& s = StatusAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(s.Align()); break;
    case 1: e.PushNum(s.Left()); break;
    case 2: e.PushNum(s.Height()); break;
    case 3: e.PushNum(s.Top()); break;
    case 4: e.PushNum(s.Width()); break;
    case 6: e.PushNum(s.Cursor); break;
    case 7: e.PushNum(Flag(s.Enabled())); break;
    case 8: e.PushNum(Flag(s.Visible())); break;
    case 9: e.PushNum(Flag(s.ShowsHints())); break;
    case 10: e.PushStr(s.Hint); break;
    case 11: e.PushNum(Flag(s.SimplePanel())); break;
    case 12: e.PushStr(s.SimpleText()); break;
    case 13: e.PushNum(Flag(s.SizeGrip())); break;
    case 14: e.PushNum(s.TabOrder()); break;
    case 17: {
      // Both operands are consumed before the panel is checked, so the rest of the expression is
      // decoded from the right place even for a bad index.
      const int32_t index = ArgRounded();
      const uint8_t sub = rt.code.U8();
      const TStatusPanel* p = s.Panel(index);
      if (!p) {
        // The program is told, and the read gives an empty value of the
        // sub-selector's kind.
        platform::ShowMessageDialog("StatusBar.Panels(" + FormatNumberAsText(index) + ") index out of bounds!", 4,
                                    1u << 2);
        if (sub == 0) e.PushStr(std::string());
        else e.PushNum(0);
        break;
      }
      // Sub-selector 0 pushes a text and the others push a number; the surrounding expression
      // depends on that kind.
      if (sub == 0) e.PushStr(p->text);
      else if (sub == 3) e.PushNum(p->width);
      else if (sub == 4) e.PushNum(p->alignment);
      else e.PushNum(0);
      break;
    }
    default: break;
  }
}

}  // namespace tailrun
