// Byte streams of the toolkit: TStream (a position over bytes), TMemoryStream
// (a growable block of memory) and TFileStream (an operating-system file).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_handles.h"

namespace tailrun {

class TStream {
 public:
  virtual ~TStream() = default;
  // Each moves up to count bytes and returns how many it moved.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // origin 0 from the start, 1 from the position, 2 from the end; returns
  // the new position.
  virtual int64_t Seek(int64_t offset, int origin) = 0;
  virtual int64_t Size();

  int64_t Position() { return Seek(0, 1); }
  void SetPosition(int64_t p) { Seek(p, 0); }
  // Exactly count bytes, or the stream read (write) error.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from the source's position; a count of 0 copies the
  // whole source from its start. Returns the bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};

class TMemoryStream : public TStream {
 public:
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Size() override { return size_; }
  void SetSize(int64_t size);
  // Size and position 0, memory released.
  void Clear();
  // The memory block (null while the stream has none).
  uint8_t* Memory() { return block_.empty() ? nullptr : block_.data(); }

 private:
  void Reserve(int64_t size);
  std::vector<uint8_t> block_;  // its size is the capacity
  int64_t size_ = 0;
  int64_t position_ = 0;
};

// Open modes: 0xFFFF creates (or empties) the file; otherwise the low two
// bits are the access (0 read, 1 write, 2 read and write) and other openers
// are denied nothing.
inline constexpr int kCreateMode = 0xFFFF;

class TFileStream : public TStream {
 public:
  // Raises "Cannot create file %s" or "Cannot open file %s".
  TFileStream(const std::string& path, int mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  platform::FileHandle Handle() const { return handle_; }

 private:
  platform::FileHandle handle_ = platform::kNoFile;
};

}  // namespace tailrun
