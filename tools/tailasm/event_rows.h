// The kinds of events and what their handlers receive (the rows of
// src/events/event_kinds.def), and which events each object type has.
#pragma once
#include <string_view>
#include <vector>

#include "tables.h"

namespace tailasm {

struct EventKindRow {
  std::string_view kind;        // Click
  std::string_view selector;    // the writer selector that stores the handler: OnClick
  std::string_view dispatcher;  // DispatchClick
  std::string_view receives;    // "N0 ...; R1 sender"
  std::string_view inout;       // "N0" or ""
  int sender = -1;              // object parameter slot of the sender, -1 for none
  bool eventKind = true;        // false: a handler without an EventKind (hint, message hooks)
};

const std::vector<EventKindRow>& EventKinds();

// The kind whose handler the selector named `selector` stores; null for none.
const EventKindRow* EventKindOfSelector(std::string_view selector);

struct TypeEvent {
  const Row* row;             // the writer row that stores the handler
  int selector;
  const EventKindRow* kind;   // null: a row named like an event without a kind row
};

// The events of an object type: its writer rows that store a handler
// position (layout "A") and are named "On..." or by a handler kind.
std::vector<TypeEvent> EventsOfType(int type);

}  // namespace tailasm
