// The host build has no desktop.
#include "platform/desktop.h"

#include "runtime/errors.h"

namespace tailrun::platform {

namespace {
// Puts the caller's phrase before a fixed ending, so the phrase has to be plural: "sounds" gives
// "sounds need Windows; this is the host build". As this is declared noreturn, the functions below
// that return int or bool need no return statement; RaiseUnsupported must therefore leave by other
// means.
[[noreturn]] void NeedsWindows(const char* what) {
  RaiseUnsupported(std::string(what) + " need Windows; this is the host build");
}
}  // namespace

int ShowMessageBox(const std::string&, const std::string*, uint32_t) { NeedsWindows("message boxes"); }
int ShowMessageDialog(const std::string&, int, uint32_t) { NeedsWindows("message dialogs"); }
bool RunAndWait(const std::string&) { NeedsWindows("starting programs and waiting for them"); }
void StartProgram(const std::string&) { NeedsWindows("starting programs"); }
void PlaySoundFile(const std::string*, uint32_t) { NeedsWindows("sounds"); }
void PlaySoundMemory(std::vector<uint8_t>, uint32_t) { NeedsWindows("sounds"); }
void SendWindowMessage(int32_t, int32_t, int32_t, int32_t) { NeedsWindows("window messages"); }
void PostWindowMessage(int32_t, int32_t, int32_t, int32_t) { NeedsWindows("window messages"); }

}  // namespace tailrun::platform
