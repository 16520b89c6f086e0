/*
 * Runs the system's open or save dialog and carries its results back into the dialog object.
 * Execute turns Options and Filter into the system's form, offers FileName in a buffer and, once
 * the user confirms, reads the names, filter index and returned flags from the same structure.
 */
#include <windows.h>
#include <commdlg.h>

#include "platform/automation.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {

DWORD OptionFlags(TOpenOptions o) {
  // Indexed by TOpenOption, so the order must follow the enum. The 0 is the place of
  // ofOldStyleDialog, which works the other way round: its absence adds OFN_EXPLORER.
  static const DWORD kFlags[] = {
      OFN_READONLY, OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY, OFN_NOCHANGEDIR, OFN_SHOWHELP, OFN_NOVALIDATE,
      OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST, OFN_CREATEPROMPT,
      OFN_SHAREAWARE, OFN_NOREADONLYRETURN, OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON, OFN_NOLONGNAMES, 0,
      OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING};
  DWORD f = 0;
  for (unsigned i = 0; i < sizeof kFlags / sizeof kFlags[0]; ++i)
    if (o & (1u << i)) f |= kFlags[i];
  if (!(o & (1u << ofOldStyleDialog))) f |= OFN_EXPLORER;
  return f;
}

// "a|b|c|d" as the system wants it: "a\0b\0c\0d\0\0".
std::string SystemFilter(const std::string& filter) {
  if (filter.empty()) return std::string();
  std::string s = filter;
  for (char& c : s)
    if (c == '|') c = '\0';
  s.push_back('\0');
  s.push_back('\0');
  return s;
}

}  // namespace

bool TOpenDialog::Execute() {
  constexpr size_t kBufferSize = 32768;
  std::vector<char> buffer(kBufferSize, '\0');
  // Copying at most the size less 2 into a zero-filled buffer keeps the name terminated.
  FileName.copy(buffer.data(), std::min(FileName.size(), kBufferSize - 2));
  const std::string filter = SystemFilter(Filter);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex < 0 ? 0 : FilterIndex);
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(kBufferSize);
  ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  ofn.Flags = OptionFlags(Options);
  Application().CancelHint();
  // The dialog's folder view takes dropped files through OLE.
  platform::AutomationStartup();
  BOOL ok = IsSave() ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  if (!ok) return false;
  Files.clear();
  // A single choice leaves a full path, with a separator before nFileOffset, even when several
  // were allowed. A zero there means separate parts: C:\d, 0, a, 0, b, 0, 0 has offset 5 and gives
  // C:\d\a and C:\d\b.
  if ((ofn.Flags & OFN_ALLOWMULTISELECT) && ofn.nFileOffset > 0 && buffer[ofn.nFileOffset - 1] == '\0') {
    // Explorer multi-selection: the folder, then each name, each ended by 0.
    std::string dir = buffer.data();
    for (const char* p = buffer.data() + ofn.nFileOffset; *p; p += strlen(p) + 1) {
      std::string name = p;
      Files.push_back(dir.empty() || dir.back() == '\\' ? dir + name : dir + "\\" + name);
    }
    FileName = Files.empty() ? dir : Files.front();
  } else {
    FileName = buffer.data();
    Files.push_back(FileName);
  }
  FilterIndex = static_cast<int>(ofn.nFilterIndex);
  // Copied back in both directions, so a result from an earlier run does not linger in Options.
  if (ofn.Flags & OFN_EXTENSIONDIFFERENT) Options |= 1u << ofExtensionDifferent;
  else Options &= ~(1u << ofExtensionDifferent);
  if (ofn.Flags & OFN_READONLY) Options |= 1u << ofReadOnly;
  else Options &= ~(1u << ofReadOnly);
  return true;
}

}  // namespace tailrun
