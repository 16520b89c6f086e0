// Operating-system files behind file streams: a handle with a position.
// Windows opens them with CreateFile and shares them with every other
// opener; POSIX hosts use open(2).
#pragma once
#include <cstdint>
#include <string>

namespace tailrun::platform {

using FileHandle = intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Creates the file, or empties it, for reading and writing.
FileHandle StreamFileCreate(const std::string& path);
// Opens an existing file: access 0 read, 1 write, 2 read and write.
FileHandle StreamFileOpen(const std::string& path, int access);
// Each returns the bytes moved, or -1 on failure.
int64_t StreamFileRead(FileHandle h, void* buffer, int64_t count);
int64_t StreamFileWrite(FileHandle h, const void* buffer, int64_t count);
// origin 0 start, 1 current, 2 end; returns the new position or -1.
int64_t StreamFileSeek(FileHandle h, int64_t offset, int origin);
void StreamFileClose(FileHandle h);

}  // namespace tailrun::platform
