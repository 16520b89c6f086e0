// Status bars (type 60): toolkit status bars with their event slot;
// Tag = index. The resize event is connected at creation.
#include <memory>

#include "events/dispatchers.h"
#include "exec/print_format.h"
#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "platform/desktop.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/status_bar.h"

namespace tailrun {

namespace {

class TStatusBars : public ControlWrapper<TStatusBar> {};

TStatusBars& StatusAt(int32_t index) { return InstanceAt<TStatusBars>(kObjStatusBar, index); }

std::unique_ptr<ObjectInstance> CreateStatusBar(int32_t index) {
  auto s = std::make_unique<TStatusBars>();
  s->Tag = index;
  s->OnResize = DispatchResize;
  return s;
}

double Flag(bool v) { return v ? 1 : 0; }

// Sets one attribute of a panel (sub-selector 0 the text, 3 the width, 4
// the alignment); a panel index that names no panel changes nothing.
void WritePanel(TStatusBars& s, const ElementAttribute& a) {
  const TStatusPanel* p = s.Panel(a.index);
  if (!p) return;
  TStatusPanel v = *p;
  if (a.sub == 0) v.text = a.isText ? a.text : FormatNumberAsText(a.number);
  else if (a.sub == 3) v.width = Round32(a.number);
  else if (a.sub == 4) v.alignment = Round32(a.number);
  else return;
  s.UpdatePanel(a.index, v);
}

}  // namespace

extern const ObjectFamilyHooks kStatusBarHooks{.create = CreateStatusBar};

void StatusWriteSimplePanel(const SelectorCall& c) { StatusAt(c.index).SetSimplePanel(ArgNonzeroBoolean()); }
void StatusWriteSimpleText(const SelectorCall& c) { StatusAt(c.index).SetSimpleText(ArgText()); }
void StatusWriteSizeGrip(const SelectorCall& c) { StatusAt(c.index).SetSizeGrip(ArgNonzeroBoolean()); }
void StatusWriteAddPanels(const SelectorCall& c) {
  TStatusBars& s = StatusAt(c.index);
  ReadItemList([&] { s.AddPanel(ArgText()); });
}
void StatusWriteClear(const SelectorCall& c) {
  SkipSeparator();
  StatusAt(c.index).Clear();
}

// Index, sub-selector byte, value.
void StatusWritePanel(const SelectorCall& c) {
  TStatusBars& s = StatusAt(c.index);
  const ElementAttribute a = ReadElementAttribute();
  try {
    WritePanel(s, a);
  } catch (const RuntimeError&) {
    // a panel write that fails changes nothing
  }
}

void StatusReadSimplePanel(const SelectorCall& c, Eval& e) { e.PushNum(Flag(StatusAt(c.index).SimplePanel())); }
void StatusReadSimpleText(const SelectorCall& c, Eval& e) { e.PushStr(StatusAt(c.index).SimpleText()); }
void StatusReadSizeGrip(const SelectorCall& c, Eval& e) { e.PushNum(Flag(StatusAt(c.index).SizeGrip())); }

// Index and sub-selector byte: sub-selector 0 gives the text, 3 the width,
// 4 the alignment.
void StatusReadPanel(const SelectorCall& c, Eval& e) {
  TStatusBars& s = StatusAt(c.index);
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
    return;
  }
  if (sub == 0) e.PushStr(p->text);
  else if (sub == 3) e.PushNum(p->width);
  else if (sub == 4) e.PushNum(p->alignment);
  else e.PushNum(0);
}

}  // namespace tailrun
