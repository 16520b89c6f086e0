// The loop that runs the application's window messages. The window
// toolkit puts its own in place when it starts (its dialog keys, menu
// accelerators and idle work then apply in every loop); until then, and in
// a program without the toolkit, a plain loop runs the messages.
#pragma once
#include <windows.h>

#include <functional>

namespace tailrun::platform {

struct MessagePump {
  // Runs every message waiting in the queue and returns.
  void (*processMessages)() = nullptr;
  // Runs messages with every other window of the thread disabled until
  // done() says so (or the application ends).
  void (*runModal)(HWND modal, const std::function<bool()>& done) = nullptr;
  // The window that owns dialogs when no window is active (may be null).
  HWND (*ownerWindow)() = nullptr;
};

void SetMessagePump(const MessagePump& pump);
const MessagePump& CurrentMessagePump();

}  // namespace tailrun::platform
