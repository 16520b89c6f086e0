// Header controls (type 80): THeaders is the toolkit's header control with
// its event slots and the bytes of the rounded Booleans it keeps of its
// own (HotTrack, each section's allow-click flag); Tag = index. The events
// are connected when a handler is assigned.
#include <memory>
#include <vector>

#include "events/dispatchers.h"
#include "exec/print_format.h"
#include "expr/evaluator.h"
#include "objects/canvas_rows.h"
#include "objects/control_selectors.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "runtime/code_stream.h"
#include "runtime/errors.h"
#include "runtime/numeric.h"
#include "runtime/state.h"
#include "toolkit/header_control.h"

namespace tailrun {

namespace {

class THeaders : public ControlWrapper<THeaderControl>, public CanvasOwner {
 public:
  TCanvas& RowCanvas() override { return Canvas(); }

  uint8_t hotTrackByte = 0;
  // The allow-click byte last written to each section (0: none written).
  std::vector<uint8_t> allowClickBytes;

  uint8_t AllowClickByte(int32_t section) const {
    return section >= 0 && static_cast<size_t>(section) < allowClickBytes.size() ? allowClickBytes[section] : 0;
  }
  void SetAllowClickByte(int32_t section, uint8_t byte) {
    if (static_cast<size_t>(section) >= allowClickBytes.size()) allowClickBytes.resize(section + 1);
    allowClickBytes[section] = byte;
  }
};

THeaders& HeaderAt(int32_t index) { return InstanceAt<THeaders>(kObjHeader, index); }

std::unique_ptr<ObjectInstance> CreateHeader(int32_t index) {
  auto h = std::make_unique<THeaders>();
  h->Tag = index;
  return h;
}

// Leads to the header's own font, which the font selectors then change in place.
TFont* FontOfHeader(int32_t index) { return &HeaderAt(index).Font; }

// Sets one attribute of a section; an index that names no section sets nothing.
void WriteSection(THeaders& h, const ElementAttribute& a) {
  const THeaderSection* current = h.Section(a.index);
  if (!current) return;
  THeaderSection v = *current;
  const double n = a.number;
  switch (a.sub) {
    case 0: v.text = a.isText ? a.text : FormatNumberAsText(n); break;
    case 3: v.width = Round32(n); break;
    case 4: v.alignment = Round32(n); break;
    case 5: {
      const auto byte = static_cast<uint8_t>(Round32(n));
      v.allowClick = byte != 0;
      h.UpdateSection(a.index, v);
      h.SetAllowClickByte(a.index, byte);
      return;
    }
    case 6: v.SetMaxWidth(Round32(n)); break;
    case 7: v.SetMinWidth(Round32(n)); break;
    case 8: v.style = Round32(n) == 1 ? hsOwnerDraw : hsText; break;
    default: return;  // sub-selectors 1 and 2 set nothing
  }
  h.UpdateSection(a.index, v);
}

// One attribute of a section; a numeric one of an index that names no
// section reads -1.
void ReadSection(THeaders& h, int32_t index, uint8_t sub, Eval& e) {
  const THeaderSection* section = h.Section(index);
  if (sub == 0) {
    e.PushStr(section ? section->text : std::string());
    return;
  }
  if (!section) {
    e.PushNum(-1);
    return;
  }
  switch (sub) {
    case 3: e.PushNum(section->width); break;
    case 4: e.PushNum(section->alignment); break;
    case 5: e.PushNum(RoundedBooleanRead(section->allowClick, h.AllowClickByte(index))); break;
    case 6: e.PushNum(section->maxWidth); break;
    case 7: e.PushNum(section->minWidth); break;
    case 8: e.PushNum(section->style); break;
    default: e.PushNum(0); break;
  }
}

}  // namespace

extern const ObjectFamilyHooks kHeaderHooks{.create = CreateHeader, .fontOf = FontOfHeader};

void HeaderWriteHotTrack(const SelectorCall& c) {
  THeaders& h = HeaderAt(c.index);
  h.hotTrackByte = ArgRoundedBoolean();
  h.SetHotTrack(h.hotTrackByte != 0);
}

void HeaderWriteSection(const SelectorCall& c) {
  THeaders& h = HeaderAt(c.index);
  const ElementAttribute a = ReadElementAttribute();
  try {
    WriteSection(h, a);
  } catch (const RuntimeError&) {
    // a section write that fails changes nothing
  }
}

void HeaderWriteAddSections(const SelectorCall& c) {
  THeaders& h = HeaderAt(c.index);
  ReadItemList([&] { h.AddSection(ArgText()); });
}

void HeaderWriteClear(const SelectorCall& c) {
  SkipSeparator();
  THeaders& h = HeaderAt(c.index);
  h.Clear();
  h.allowClickBytes.clear();
}

// TextHeight and TextWidth are read-only: the argument is evaluated and
// discarded.
void HeaderWriteTextMeasure(const SelectorCall&) {
  double n;
  std::string s;
  ExpressionEvaluator(n, s);
}

void HeaderReadHotTrack(const SelectorCall& c, Eval& e) {
  THeaders& h = HeaderAt(c.index);
  e.PushNum(RoundedBooleanRead(h.HotTrack(), h.hotTrackByte));
}

void HeaderReadSectionCount(const SelectorCall& c, Eval& e) { e.PushNum(HeaderAt(c.index).SectionCount()); }

// Index, sub-selector byte, then one expression that is evaluated and not used.
void HeaderReadSection(const SelectorCall& c, Eval& e) {
  THeaders& h = HeaderAt(c.index);
  const int32_t index = ArgRounded();
  const uint8_t sub = rt.code.U8();
  double n;
  std::string s;
  ExpressionEvaluator(n, s);
  ReadSection(h, index, sub, e);
}

}  // namespace tailrun
