// Gauges (type 63): windowless toolkit gauges, without handlers or Tag.
#include <memory>

#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/gauge.h"

namespace tailrun {

namespace {

class TGauges : public ControlWrapper<TGauge> {};

TGauges& GaugeAt(int32_t index) { return InstanceAt<TGauges>(kObjGauge, index); }

// The index is not used: a gauge has no Tag to fill and registers no handler lookup.
std::unique_ptr<ObjectInstance> CreateGauge(int32_t) { return std::make_unique<TGauges>(); }

// Points at the gauge's own font, so the font selectors work on it in place.
TFont* FontOfGauge(int32_t index) { return &GaugeAt(index).Font; }

}  // namespace

extern const ObjectFamilyHooks kGaugeHooks{.create = CreateGauge, .fontOf = FontOfGauge};

// An ordinal outside an enumeration leaves the property as it was.
void GaugeWriteKind(const SelectorCall& c) {
  const int32_t k = ArgRounded();
  if (k >= gkText && k <= gkNeedle) GaugeAt(c.index).SetKind(static_cast<TGaugeKind>(k));
}
void GaugeWriteMinValue(const SelectorCall& c) { GaugeAt(c.index).SetMinValue(ArgRounded()); }
void GaugeWriteMaxValue(const SelectorCall& c) { GaugeAt(c.index).SetMaxValue(ArgRounded()); }
void GaugeWriteProgress(const SelectorCall& c) { GaugeAt(c.index).SetProgress(ArgRounded()); }
void GaugeWriteBackColor(const SelectorCall& c) { GaugeAt(c.index).SetBackColor(ArgRounded()); }
void GaugeWriteForeColor(const SelectorCall& c) { GaugeAt(c.index).SetForeColor(ArgRounded()); }
void GaugeWriteShowText(const SelectorCall& c) { GaugeAt(c.index).SetShowText(ArgNonzeroBoolean()); }
void GaugeWriteBorderStyle(const SelectorCall& c) {
  const int32_t b = ArgRounded();
  if (b >= gbNone && b <= gbSingle) GaugeAt(c.index).SetBorderStyle(static_cast<TGaugeBorderStyle>(b));
}

void GaugeReadKind(const SelectorCall& c, Eval& e) { e.PushNum(GaugeAt(c.index).Kind()); }
void GaugeReadMinValue(const SelectorCall& c, Eval& e) { e.PushNum(GaugeAt(c.index).MinValue()); }
void GaugeReadMaxValue(const SelectorCall& c, Eval& e) { e.PushNum(GaugeAt(c.index).MaxValue()); }
void GaugeReadProgress(const SelectorCall& c, Eval& e) { e.PushNum(GaugeAt(c.index).Progress()); }
void GaugeReadBackColor(const SelectorCall& c, Eval& e) { e.PushNum(GaugeAt(c.index).BackColor()); }
void GaugeReadForeColor(const SelectorCall& c, Eval& e) { e.PushNum(GaugeAt(c.index).ForeColor()); }
void GaugeReadShowText(const SelectorCall& c, Eval& e) { e.PushNum(GaugeAt(c.index).ShowText() ? 1 : 0); }
void GaugeReadBorderStyle(const SelectorCall& c, Eval& e) { e.PushNum(GaugeAt(c.index).BorderStyle()); }

}  // namespace tailrun
