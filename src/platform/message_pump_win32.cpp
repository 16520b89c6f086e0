#include "platform/message_pump.h"

namespace tailrun::platform {

namespace {

void PlainProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void PlainRunModal(HWND modal, const std::function<bool()>& done) {
  while (!done()) {
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (IsDialogMessageA(modal, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

HWND NoOwner() { return nullptr; }

MessagePump& Pump() {
  static MessagePump pump{PlainProcessMessages, PlainRunModal, NoOwner};
  return pump;
}

}  // namespace

void SetMessagePump(const MessagePump& pump) { Pump() = pump; }
const MessagePump& CurrentMessagePump() { return Pump(); }

}  // namespace tailrun::platform
