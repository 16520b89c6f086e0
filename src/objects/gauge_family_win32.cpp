// Gauges (type 63): windowless toolkit gauges, without handlers or Tag.
#include <memory>

#include "expr/evaluator.h"
#include "objects/canvas_bridge.h"
#include "objects/control_parent.h"
#include "objects/font_family.h"
#include "objects/object_model.h"
#include "toolkit/gauge.h"

namespace tailrun {

namespace {

// One allocation is both the toolkit control and the family's list entry, so the owner of the
// entry also decides how long the control lives.
class TGauges : public TGauge, public ObjectInstance {};

TGauges& GaugeAt(int32_t index) { return InstanceAt<TGauges>(kObjGauge, index); }

// The index is not used: a gauge has no Tag to fill and registers no handler lookup.
std::unique_ptr<ObjectInstance> CreateGauge(int32_t) { return std::make_unique<TGauges>(); }

// Points at the gauge's own font, so the font selectors work on it in place.
TFont* FontOfGauge(int32_t index) { return &GaugeAt(index).Font; }

double Flag(bool v) { return v ? 1 : 0; }

}  // namespace

extern const ObjectFamilyHooks kGaugeHooks{.create = CreateGauge, .fontOf = FontOfGauge};

// Applies one selector to an existing gauge. An unknown selector consumes no operand and changes
// nothing.
void GaugeWriteSelector(const SelectorCall& c) {
  TGauges& g = GaugeAt(c.index);
  switch (c.selector) {
    // Only the low byte is kept and it is cast without a range test, so 257 acts as 1.
    case 0: g.SetAlign(static_cast<TAlign>(ArgRounded() & 0xFF)); break;
    case 1: g.SetLeft(ArgRounded()); break;
    case 2: g.SetHeight(ArgRounded()); break;
    case 3: g.SetTop(ArgRounded()); break;
    case 4: g.SetWidth(ArgRounded()); break;
    case 5: ReadParentOf(g); break;
    case 6: g.Cursor = static_cast<int16_t>(ArgRounded()); break;
    case 7: {
      const int32_t k = ArgRounded();
      // A kind outside gkText..gkNeedle has been consumed but leaves the present kind in force.
      if (k >= gkText && k <= gkNeedle) g.SetKind(static_cast<TGaugeKind>(k));
      break;
    }
    case 8: g.SetMinValue(ArgRounded()); break;
    case 9: g.SetMaxValue(ArgRounded()); break;
    case 10: g.SetProgress(ArgRounded()); break;
    case 11: g.SetEnabled(ArgNonzeroBoolean()); break;
    case 12: g.SetVisible(ArgNonzeroBoolean()); break;
    // The comma joins both assignments, so setting ShowHint also detaches the gauge from its
    // parent's hint setting.
    case 13: g.ShowHint = ArgNonzeroBoolean(), g.ParentShowHint = false; break;
    case 14: g.Hint = ArgText(); break;
    case 16: g.SetColor(ArgRounded()); break;
    case 17: g.SetBackColor(ArgRounded()); break;
    case 18: g.SetForeColor(ArgRounded()); break;
    case 19: g.SetShowText(ArgNonzeroBoolean()); break;
    // Zero removes the border; any other rounded value, negative ones included, gives the single
    // one.
    case 20: g.SetBorderStyle(ArgRounded() == 0 ? gbNone : gbSingle); break;
    case 21: g.PopupMenu = ReadPopupMenuOperand(); break;
    case 22:
      // A null font operand changes nothing; otherwise the contents are assigned and the gauge
      // keeps its own font object.
      if (TFont* f = ReadFontOperand()) g.Font.Assign(*f);
      break;
    default: break;
  }
}

// Mirrors the writer's numbers. Parent, popup menu and font (5, 21 and 22) can be written but push
// nothing here.
void GaugeReadSelector(const SelectorCall& c, Eval& e) {
  TGauges& g = GaugeAt(c.index);
  switch (c.selector) {
    case 0: e.PushNum(g.Align()); break;
    case 1: e.PushNum(g.Left()); break;
    case 2: e.PushNum(g.Height()); break;
    case 3: e.PushNum(g.Top()); break;
    case 4: e.PushNum(g.Width()); break;
    case 6: e.PushNum(g.Cursor); break;
    case 7: e.PushNum(g.Kind()); break;
    case 8: e.PushNum(g.MinValue()); break;
    case 9: e.PushNum(g.MaxValue()); break;
    case 10: e.PushNum(g.Progress()); break;
    // Booleans come back as plain 0 or 1 whatever nonzero number was written, since no written
    // byte is kept for gauges.
    case 11: e.PushNum(Flag(g.Enabled())); break;
    case 12: e.PushNum(Flag(g.Visible())); break;
    case 13: e.PushNum(Flag(g.ShowsHints())); break;
    case 14: e.PushStr(g.Hint); break;
    case 16: e.PushNum(g.Color()); break;
    case 17: e.PushNum(g.BackColor()); break;
    case 18: e.PushNum(g.ForeColor()); break;
    case 19: e.PushNum(Flag(g.ShowText())); break;
    case 20: e.PushNum(g.BorderStyle()); break;
    default: break;
  }
}

}  // namespace tailrun
