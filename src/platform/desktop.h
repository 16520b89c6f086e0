// Desktop services of the platform that statements reach: message boxes,
// starting programs, window messages and sound. The host build has no
// desktop: each of these raises the runtime error for a statement that
// needs Windows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tailrun::platform {

// A message box with the style bits; returns the code of the button that
// closed it (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No).
// Without a caption it carries the application's title (the executable's
// name without folder and extension).
int ShowMessageBox(const std::string& text, const std::string* caption, uint32_t style);

// The message dialog: an icon for the kind (0 warning, 1 error,
// 2 information, 3 confirmation, 4 none: the application's title as
// caption), the text and the buttons of the
// mask (bit 0 Yes, 1 No, 2 OK, 3 Cancel, 4 Help, 5 Abort, 6 Retry,
// 7 Ignore, 8 All; 0 gives OK). Returns the pressed button's result code
// (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No, 8 All).
int ShowMessageDialog(const std::string& text, int kind, uint32_t buttons);

// Starts the command line and waits until the new process has ended.
// Returns false when it could not be started.
bool RunAndWait(const std::string& commandLine);

// Starts the command line with the normal window state and returns at once.
void StartProgram(const std::string& commandLine);

// Plays a sound: from a file name (flags include "file name"), from memory
// (the bytes stay alive until the next call), or stops playing (null name).
void PlaySoundFile(const std::string* fileName, uint32_t flags);
void PlaySoundMemory(std::vector<uint8_t> bytes, uint32_t flags);

// Sends (and waits) or posts a window message.
void SendWindowMessage(int32_t window, int32_t message, int32_t first, int32_t second);
void PostWindowMessage(int32_t window, int32_t message, int32_t first, int32_t second);

}  // namespace tailrun::platform
