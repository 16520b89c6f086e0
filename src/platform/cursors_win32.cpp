#include <windows.h>

#include <map>

#include "platform/cursors.h"
#include "runtime/reset_registry.h"

namespace tailrun::platform {

namespace {
std::map<int32_t, intptr_t> gInstalled;
int16_t gCurrent = 0;

// A new run starts with the standard shapes: the cursors a run installed
// belong to its objects.
void ResetCursors() {
  gInstalled.clear();
  gCurrent = 0;
}
const StateReset kCursorsReset(ResetStage::Registers, ResetCursors);

// The standard shapes under the toolkit's negative numbers.
LPCSTR StandardShape(int32_t number) {
  switch (number) {
    case -2: return IDC_ARROW;
    case -3: return IDC_CROSS;
    case -4: return IDC_IBEAM;
    case -5: case -22: return IDC_SIZEALL;
    case -6: return IDC_SIZENESW;
    case -7: case -15: return IDC_SIZENS;
    case -8: return IDC_SIZENWSE;
    case -9: case -14: return IDC_SIZEWE;
    case -10: return IDC_UPARROW;
    case -11: case -17: return IDC_WAIT;
    case -13: case -18: return IDC_NO;
    case -19: return IDC_APPSTARTING;
    case -20: return IDC_HELP;
    case -21: return IDC_HAND;
    default: return IDC_ARROW;  // 0, drag shapes and unknown numbers
  }
}
}  // namespace

intptr_t CursorHandle(int32_t number) {
  auto it = gInstalled.find(number);
  if (it != gInstalled.end()) return it->second;
  // Tested after the table, so a handle installed under -1 wins; a null handle makes SetCursor
  // remove the cursor from the screen.
  if (number == -1) return 0;  // no cursor at all
  return reinterpret_cast<intptr_t>(LoadCursorA(nullptr, StandardShape(number)));
}

void SetScreenCursor(int16_t number) {
  gCurrent = number;
  SetCursor(reinterpret_cast<HCURSOR>(CursorHandle(number)));
}

int16_t ScreenCursor() { return gCurrent; }

void SetCursorImage(int32_t number, intptr_t handle) {
  // A second handle for the same number replaces the first, which is not destroyed here.
  gInstalled[number] = handle;
  if (number == gCurrent) SetCursor(reinterpret_cast<HCURSOR>(handle));
}

}  // namespace tailrun::platform
