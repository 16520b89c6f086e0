// Message boxes and dialogs, the mouse cursor, starting programs, window
// messages, sounds and the hardware port statements.
#include "exec/executor.h"
#include "exec/resources.h"
#include "expr/evaluator.h"
#include "platform/cursors.h"
#include "platform/desktop.h"
#include "runtime/numeric.h"
#include "runtime/reset_registry.h"
#include "runtime/state.h"

namespace tailrun {

namespace {
constexpr uint32_t kSoundFromFileName = 0x20000;
constexpr uint32_t kSoundFromMemory = 4;

// A new run starts with the default cursor for the whole application.
void ResetScreenCursor() {
  if (platform::ScreenCursor() != 0) platform::SetScreenCursor(0);
}
const StateReset kCursorReset(ResetStage::Registers, ResetScreenCursor);

// The four operands of the window-message statements, each rounded.
struct WindowMessage {
  int32_t window, message, first, second;
};
WindowMessage ReadWindowMessage() {
  WindowMessage m;
  m.window = Round32(EvalNumber());
  m.message = Round32(EvalNumber());
  m.first = Round32(EvalNumber());
  m.second = Round32(EvalNumber());
  return m;
}

// User programs may not reach the I/O ports on this platform.
[[noreturn]] void RaisePrivileged() { RaiseError(ErrorKind::PrivInstruction, "Privileged instruction"); }
}  // namespace

// The simple message dialog: the application's title, the text, OK.
bool kw_showmessage() {
  std::string text = EvalText();
  platform::ShowMessageDialog(text, 4, 1u << 2);
  return false;
}

bool kw_messagebox() {
  std::string text = EvalText();
  std::string caption = EvalText();
  int32_t flags = Trunc32(EvalNumber());
  platform::ShowMessageBox(text, &caption, static_cast<uint32_t>(flags));
  return false;
}

bool kw_message_dialog() {
  std::string text = EvalText();
  int32_t kind = Round32(EvalNumber());
  int32_t buttons = Round32(EvalNumber());
  Round32(EvalNumber());  // the help context: there is no help system to show it
  platform::ShowMessageDialog(text, kind, static_cast<uint32_t>(buttons));
  return false;
}

bool kw_screen_cursor() {
  platform::SetScreenCursor(static_cast<int16_t>(Round32(EvalNumber())));
  return false;
}

bool kw_set_cursor_image() {
  int32_t number = Trunc32(EvalNumber());
  int32_t handle = Trunc32(EvalNumber());
  platform::SetCursorImage(number, handle);
  return false;
}

bool kw_run() {
  platform::RunAndWait(EvalText());  // a program that cannot be started is not reported
  return false;
}

bool kw_shell() {
  platform::StartProgram(EvalText());
  return false;
}

bool kw_play_wave() {
  std::string name = EvalText();
  uint32_t flags = static_cast<uint32_t>(Trunc32(EvalNumber()));
  if (name.empty()) platform::PlaySoundFile(nullptr, flags);
  else platform::PlaySoundFile(&name, flags | kSoundFromFileName);
  return false;
}

bool kw_play_wave_resource() {
  int16_t number = rt.code.I16();
  uint32_t flags = static_cast<uint32_t>(Trunc32(EvalNumber()));
  std::vector<uint8_t> bytes = CopyResourceAt(ResourcePosition(number));
  platform::PlaySoundMemory(std::move(bytes), (flags | kSoundFromMemory) & 0xFFFF);
  return false;
}

bool kw_send_message() {
  WindowMessage m = ReadWindowMessage();
  platform::SendWindowMessage(m.window, m.message, m.first, m.second);
  return false;
}

bool kw_post_message() {
  WindowMessage m = ReadWindowMessage();
  platform::PostWindowMessage(m.window, m.message, m.first, m.second);
  return false;
}

bool kw_out_port() {
  Trunc32(EvalNumber());
  Trunc32(EvalNumber());
  RaisePrivileged();
}

bool kw_sound() {
  Trunc32(EvalNumber());
  EvalNumber();
  RaisePrivileged();  // switching the speaker on needs the ports
}

}  // namespace tailrun
