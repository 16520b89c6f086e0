#include "event_rows.h"

namespace tailasm {

const std::vector<EventKindRow>& EventKinds() {
  static const std::vector<EventKindRow> rows = {
#define EVENT_KIND(kind, dispatcher, receives, inout, sender) \
  {#kind, "On" #kind, #dispatcher, receives, inout, sender, true},
#define HANDLER_KIND(kind, selector, dispatcher, receives, inout, sender) \
  {#kind, selector, #dispatcher, receives, inout, sender, false},
#include "events/event_kinds.def"
  };
  return rows;
}

const EventKindRow* EventKindOfSelector(std::string_view selector) {
  for (const EventKindRow& k : EventKinds())
    if (k.selector == selector) return &k;
  return nullptr;
}

std::vector<TypeEvent> EventsOfType(int type) {
  std::vector<TypeEvent> events;
  if (type < 0 || type > 255) return events;
  const ObjectTypeRows& t = GetTables().objectTypes[static_cast<size_t>(type)];
  for (int sel = 0; sel < 256; ++sel) {
    const Row* row = t.writers[static_cast<size_t>(sel)];
    if (!row || row->layoutText != "A") continue;
    // An EVENT row's handler is "On" and its kind; other rows that store a
    // handler are known by their selector's name.
    const EventKindRow* kind = EventKindOfSelector(row->name);
    if (!kind) kind = EventKindOfSelector(row->mnemonic);
    if (kind || row->mnemonic.substr(0, 2) == "On") events.push_back({row, sel, kind});
  }
  return events;
}

}  // namespace tailasm
