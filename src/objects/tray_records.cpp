// Notification-area icon records (type 71): the declaration sets the size
// and the icon id; field selectors 0 to 6.
#include "objects/tray_records.h"

#include <cstring>

#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "platform/memory_access.h"

namespace tailrun {

namespace {
TrayIconRecord gTrayTable[kObjectTableSize];

// Returns a reference so that reading and writing share one mapping of selectors. Any selector
// outside 0 to 4 gives the icon field.
int32_t& Field(TrayIconRecord& r, uint8_t selector) {
  switch (selector) {
    case 0: return r.size;
    case 1: return r.window;
    case 2: return r.id;
    case 3: return r.flags;
    case 4: return r.message;
    default: return r.icon;
  }
}

// Fills in only the size, 88, and the id; the other fields keep what they hold.
void DeclareTray(int16_t id) {
  TrayIconRecord& r = gTrayTable[id];
  r.size = static_cast<int32_t>(sizeof(TrayIconRecord));
  r.id = static_cast<int32_t>(platform::ModuleInstance());
}

// Clears the size and the id too, so a record needs its declaration again to get them back.
void ResetTrays() {
  for (TrayIconRecord& r : gTrayTable) r = TrayIconRecord{};
}
}  // namespace

extern const ObjectFamilyHooks kTrayRecordHooks{.declare = DeclareTray, .reset = ResetTrays};

// The index is checked before it reaches the array.
TrayIconRecord& TrayRecordAt(int32_t index) { return gTrayTable[CheckTableIndex(kObjTrayIcon, index)]; }

void TrayWriteField(const SelectorCall& c) {
  int32_t v = ArgRounded();
  Field(TrayRecordAt(c.index), c.selector) = v;
}

// The tip keeps at most 63 characters so that its zero byte fits.
void TrayWriteTip(const SelectorCall& c) {
  std::string s = ArgText();
  TrayIconRecord& r = TrayRecordAt(c.index);
  // For a text of 70 characters n is 63, and the zero byte goes to tip[63], the last place. A
  // shorter text leaves older characters behind its zero byte.
  size_t n = std::min(s.size(), sizeof r.tip - 1);
  std::memcpy(r.tip, s.data(), n);
  r.tip[n] = '\0';
}

void TrayReadField(const SelectorCall& c, Eval& e) { e.PushNum(Field(TrayRecordAt(c.index), c.selector)); }

void TrayReadTip(const SelectorCall& c, Eval& e) {
  const TrayIconRecord& r = TrayRecordAt(c.index);
  // The length is bounded by the array, so a tip with no zero byte is read as 64 characters and
  // not beyond.
  e.PushStr(r.tip, strnlen(r.tip, sizeof r.tip));
}

}  // namespace tailrun
