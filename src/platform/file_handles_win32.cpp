/*
 * Carries Win32 file handles as FileHandle values for the file streams. Transfers are split into
 * chunks and repeated until the count is reached, and they move the same file position that seeks
 * set. A failure after some progress returns the bytes already moved, and -1 if there were none.
 */
#include <windows.h>

#include "platform/file_handles.h"

namespace tailrun::platform {

namespace {
HANDLE H(FileHandle h) { return reinterpret_cast<HANDLE>(h); }
FileHandle Wrap(HANDLE h) { return h == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(h); }
}  // namespace

FileHandle StreamFileCreate(const std::string& path) {
  // Share mode 0 makes other opens of the file fail until this handle is closed, unlike in
  // StreamFileOpen.
  return Wrap(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle StreamFileOpen(const std::string& path, int access) {
  DWORD rights = access == 1 ? GENERIC_WRITE : access == 2 ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  // The share flag that denies nothing to other openers.
  return Wrap(CreateFileA(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
}

int64_t StreamFileRead(FileHandle h, void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    // ReadFile counts in 32 bits, so a chunk is at most 256 MiB: 600 MiB go as 256, 256 and 88.
    DWORD chunk = static_cast<DWORD>(count - done > 0x10000000 ? 0x10000000 : count - done), n = 0;
    if (!ReadFile(H(h), static_cast<char*>(buffer) + done, chunk, &n, nullptr)) return done > 0 ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t StreamFileWrite(FileHandle h, const void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    DWORD chunk = static_cast<DWORD>(count - done > 0x10000000 ? 0x10000000 : count - done), n = 0;
    // A successful write of zero bytes counts as a failure too, since the loop would otherwise
    // make no progress.
    if (!WriteFile(H(h), static_cast<const char*>(buffer) + done, chunk, &n, nullptr) || n == 0)
      return done > 0 ? done : -1;
    done += n;
  }
  return done;
}

int64_t StreamFileSeek(FileHandle h, int64_t offset, int origin) {
  LARGE_INTEGER d, r;
  d.QuadPart = offset;
  DWORD method = origin == 1 ? FILE_CURRENT : origin == 2 ? FILE_END : FILE_BEGIN;
  if (!SetFilePointerEx(H(h), d, &r, method)) return -1;
  return r.QuadPart;
}

void StreamFileClose(FileHandle h) {
  if (h != kNoFile) CloseHandle(H(h));
}

}  // namespace tailrun::platform
