/*
 * Carries POSIX descriptors in FileHandle values for the file streams. Reads and writes repeat
 * partial transfers until the count is reached, and share the descriptor's position with seeks. An
 * error after some progress returns the bytes already moved, so -1 means that none were.
 */
#include <fcntl.h>
#include <unistd.h>

#include "platform/file_handles.h"

namespace tailrun::platform {

FileHandle StreamFileCreate(const std::string& path) {
  // The process's umask narrows mode 0666; O_CLOEXEC keeps the descriptor out of programs started
  // by exec.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd < 0 ? kNoFile : fd;
}

FileHandle StreamFileOpen(const std::string& path, int access) {
  int flags = access == 1 ? O_WRONLY : access == 2 ? O_RDWR : O_RDONLY;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  return fd < 0 ? kNoFile : fd;
}

int64_t StreamFileRead(FileHandle h, void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::read(static_cast<int>(h), static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0) return done > 0 ? done : -1;
    // Zero is the end of the file: asking for 100 bytes with 60 left returns 60.
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t StreamFileWrite(FileHandle h, const void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::write(static_cast<int>(h), static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n <= 0) return done > 0 ? done : -1;
    done += n;
  }
  return done;
}

int64_t StreamFileSeek(FileHandle h, int64_t offset, int origin) {
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(static_cast<int>(h), static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

void StreamFileClose(FileHandle h) {
  if (h != kNoFile) ::close(static_cast<int>(h));
}

}  // namespace tailrun::platform
