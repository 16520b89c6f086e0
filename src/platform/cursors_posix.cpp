// The host build has no mouse cursor to show: the table and the current
// number are kept so that programs read back what they set; the standard
// shapes have no handles here.
#include <map>

#include "platform/cursors.h"

namespace tailrun::platform {

namespace {
std::map<int32_t, intptr_t> gInstalled;
int16_t gCurrent = 0;
}  // namespace

void SetScreenCursor(int16_t number) { gCurrent = number; }
int16_t ScreenCursor() { return gCurrent; }
void SetCursorImage(int32_t number, intptr_t handle) { gInstalled[number] = handle; }
intptr_t CursorHandle(int32_t number) {
  auto it = gInstalled.find(number);
  return it == gInstalled.end() ? 0 : it->second;
}

}  // namespace tailrun::platform
