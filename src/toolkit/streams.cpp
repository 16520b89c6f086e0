/*
 * Moves bytes between memory, files and callers through one small interface. The base class builds
 * its exact transfers, size query and copying on the virtual Read, Write and Seek, so a stream
 * type supplies little more than those. Read and Write report short or failed transfers by their
 * count, and ReadBuffer and WriteBuffer turn a short count into a raised error.
 */
#include "toolkit/streams.h"

#include <algorithm>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/storage.h"

namespace tailrun {

int64_t TStream::Size() {
  // The size is found by seeking to the end, so the old position is noted first and restored
  // afterwards.
  int64_t p = Seek(0, 1);
  int64_t end = Seek(0, 2);
  Seek(p, 0);
  return end;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A short read is not retried, and the bytes it did move stay consumed. A count of zero or less
  // does nothing.
  if (count > 0 && Read(buffer, count) != count) RaiseError(ErrorKind::StreamRead, "Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count > 0 && Write(buffer, count) != count) RaiseError(ErrorKind::StreamWrite, "Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  if (count < 0) return 0;
  constexpr int64_t kChunk = 61440;
  // The buffer is no larger than the copy needs. 100000 bytes go as 61440 and then 38560; if a
  // later chunk fails, the earlier ones are already written.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(count, kChunk)));
  int64_t done = 0;
  while (done < count) {
    int64_t n = std::min(count - done, kChunk);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    done += n;
  }
  return done;
}

// ---- TMemoryStream ----

void TMemoryStream::Reserve(int64_t size) {
  if (size > static_cast<int64_t>(kMaxPoolBytes)) RaiseOutOfMemory("a memory stream would exceed its limit");
  if (static_cast<uint64_t>(size) <= block_.size()) return;
  // Grows in steps of 8 KiB, as the memory block of the toolkit does.
  uint64_t capacity = (static_cast<uint64_t>(size) + 0x1FFF) & ~uint64_t(0x1FFF);
  block_.resize(static_cast<size_t>(capacity));
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (position_ < 0 || count <= 0 || position_ >= size_) return 0;
  int64_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, block_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (position_ < 0 || count <= 0) return 0;
  int64_t end = position_ + count;
  // Runs before size_ or position_ change, so hitting the limit leaves the stream as it was.
  Reserve(end);
  if (end > size_) {
    // Bytes between the old end and the position are zero.
    if (position_ > size_) std::memset(block_.data() + size_, 0, static_cast<size_t>(position_ - size_));
    size_ = end;
  }
  std::memmove(block_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, int origin) {
  // The result is not clamped. Past the end, Read returns 0 and Write fills the gap; at a negative
  // position both return 0.
  switch (origin) {
    case 1: position_ += offset; break;
    case 2: position_ = size_ + offset; break;
    default: position_ = offset; break;
  }
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) size = 0;
  int64_t old = size_;
  Reserve(size);
  if (size > old) std::memset(block_.data() + old, 0, static_cast<size_t>(size - old));
  size_ = size;
  if (position_ > size_) position_ = size_;
}

void TMemoryStream::Clear() {
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<uint8_t>().swap(block_);
  size_ = 0;
  position_ = 0;
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& path, int mode) {
  // Only the low 16 bits are compared, so higher bits do not affect the choice.
  if ((mode & 0xFFFF) == kCreateMode) {
    handle_ = platform::StreamFileCreate(path);
    if (handle_ == platform::kNoFile) RaiseError(ErrorKind::FileCreate, "Cannot create file " + path);
  } else {
    handle_ = platform::StreamFileOpen(path, mode & 3);
    if (handle_ == platform::kNoFile) RaiseError(ErrorKind::FileOpen, "Cannot open file " + path);
  }
}

TFileStream::~TFileStream() { platform::StreamFileClose(handle_); }

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t n = platform::StreamFileRead(handle_, buffer, count);
  // A failed read looks like the end of the file, which ReadBuffer still reports as an error.
  return n < 0 ? 0 : n;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t n = platform::StreamFileWrite(handle_, buffer, count);
  return n < 0 ? 0 : n;
}

int64_t TFileStream::Seek(int64_t offset, int origin) {
  int64_t r = platform::StreamFileSeek(handle_, offset, origin);
  // A failed seek reports the current position instead, or 0 if that cannot be read either.
  if (r < 0) r = platform::StreamFileSeek(handle_, 0, 1);
  return r < 0 ? 0 : r;
}

}  // namespace tailrun
