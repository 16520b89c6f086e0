// The system clipboard. Open and Close group changes: the first change of a
// group empties the clipboard once, the following ones add formats to it;
// a change outside a group opens, empties, sets and closes by itself. A
// clipboard that another program holds raises the I/O error.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun::platform {

// Whether this build has a system clipboard.
bool ClipboardAvailable();

void ClipboardOpen();
void ClipboardClose();
// Empties the clipboard.
void ClipboardClear();
// Puts a text on the clipboard (as CF_TEXT).
void ClipboardSetText(const std::string& text);
// The clipboard's text up to its first zero byte ("" when it holds none).
std::string ClipboardGetText();
// Puts a global memory handle on the clipboard under a format number; the
// clipboard owns it afterwards.
void ClipboardSetHandle(uint32_t format, uint32_t handle);
bool ClipboardHasFormat(uint32_t format);
// The clipboard's handle for a format (0 when it has none).
uint32_t ClipboardGetHandle(uint32_t format);

}  // namespace tailrun::platform
