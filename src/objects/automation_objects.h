// Automation objects (type 84) and automation containers (type 86): holders
// of a dispatch interface whose members the program calls by name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/object_model.h"
#include "platform/automation.h"

namespace tailrun {

inline constexpr uint8_t kTypeOleObject = 84;
inline constexpr uint8_t kTypeOleContainer = 86;

// What a member call of either type keeps: the call descriptor of the last
// call, the identifier it resolved, the interface and the class given in
// braces.
struct AutomationItems {
  uint8_t callType = 0;
  uint8_t argCount = 0;
  uint8_t namedCount = 0;         // the program's own named arguments: none
  std::vector<uint8_t> argTypes;  // one type byte per argument
  int32_t dispId = 0;             // entry 0 of the dispatch-identifier buffer
  platform::AutomationValue value;
  uint8_t classId[16] = {};
  bool braced = false;
};

// A non-visual holder of one automation interface.
struct TOLEObject : ObjectInstance {
  AutomationItems items;
};

// A control that embeds one OLE document object and exposes it for
// automation. The geometry and looks are kept here and go to the control's
// window once a parent gives it one; its events come from that window.
struct TOLEContainers : EventInstance {
  AutomationItems items;
  platform::AutomationContainer site;
  int32_t tag = 0;
  uint8_t autoShow = 1;
  uint8_t allowInPlace = 1;
  int32_t align = 0;
  int32_t left = 0, top = 0, width = 121, height = 121;
  int32_t borderStyle = 1;
  int32_t color = static_cast<int32_t>(0x80000005);  // the window colour
  int16_t cursor = 0;  // 16 bits, as every control keeps it
  uint8_t enabled = 1;
  uint8_t showHint = 0;
  int32_t sizeMode = 0;
  int32_t tabOrder = -1;
  uint8_t visible = 1;
  uint8_t modifiedByte = 0;  // the byte of the last Modified written
  std::string hint;
  uintptr_t window = 0;  // the control's window, 0 until it has a parent
  std::shared_ptr<void> windowControl;  // the toolkit control of that window
  explicit TOLEContainers(int32_t index) : tag(index) {}

  // The window control once there is one (no event comes before).
  const TComponent& Sender() const override;
  // Connects the event of an assigned handler to the window control, now
  // or when the window is made.
  bool Connect(EventKind kind) override;

 private:
  TComponent noWindow_;
};

// The member call of both types: method form (writer, with the optional
// trailing assignment) or get form (reader, result in out).
void AutomationMemberCall(uint8_t type, AutomationItems& items, bool getForm,
                          platform::AutomationResult* out);

}  // namespace tailrun
