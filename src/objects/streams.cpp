// File streams (type 46) and memory streams (type 47): numbers in fixed
// widths, strings, lines, array runs, record array fields, copies between
// streams and, for memory streams, transfers to and from raw addresses.
#include "objects/streams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exec/frames.h"
#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "platform/memory_access.h"
#include "runtime/fuzzing.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

// Implements the selectors of both stream kinds: one reads its operands from the program's code,
// finds its stream and moves bytes between that stream and evaluator values, array pools, record
// fields or raw memory. A file stream lives in gObjects.fileStreamTable from open to close, while
// a memory stream is an object instance made by its create hook. StreamAt hides that difference,
// so the shared selectors work on a plain TStream. Array and field transfers both end in
// TransferFixed for fixed strings and in PoolRange for data that lies contiguously in a pool.
// Operands must be read in their coded order, because each read advances the shared code position.
struct FileStreamObject : ObjectInstance {
  FileStreamObject(const std::string& path, int mode) : stream(path, mode) {}
  TFileStream stream;
};

struct MemoryStreamObject : ObjectInstance {
  TMemoryStream stream;
};

std::unique_ptr<ObjectInstance> CreateMemoryStream(int32_t) { return std::make_unique<MemoryStreamObject>(); }

TStream& StreamOf(const SelectorCall& c) { return StreamAt(c.type, c.index); }

// The cast is unchecked, so this may be called only from selectors of the file stream type; for
// the other type StreamOf returns a memory stream.
TFileStream& FileStreamOf(const SelectorCall& c) { return static_cast<TFileStream&>(StreamOf(c)); }

TMemoryStream& MemoryStreamOf(const SelectorCall& c) {
  return InstanceAt<MemoryStreamObject>(kObjMemoryStream, c.index).stream;
}

// Opens the file into the table entry; the old stream of the entry is closed.
void OpenInto(int32_t index, const std::string& path, int32_t mode) {
  // The new stream is opened before the table is touched, so an open that throws leaves the
  // entry's old stream in place. It also means the old stream is still open while the new one
  // opens.
  auto opened = std::make_unique<FileStreamObject>(path, mode);
  gObjects.fileStreamTable[CheckTableIndex(kObjFileStream, index)] = std::move(opened);
}

// A count operand as a byte count: at most what a text may hold.
int64_t ByteCount(int32_t n) {
  if (n <= 0) return 0;
  if (static_cast<uint64_t>(n) > kMaxTextBytes) RaiseTextTooLong("a stream transfer");
  return n;
}

// An address operand: truncated toward zero; negative 32-bit values stand
// for the addresses above 2^31 of a 32-bit process.
uintptr_t AddressOperand() {
  double v = EvalNumber();
  // Written as a negated range test so that NaN is refused too. The bounds are exclusive:
  // -2147483648.5 still passes, because the conversion truncates it to -2147483648.
  if (!(v > -2147483649.0 && v < 18446744073709551616.0)) RaiseInvalidOp();
  // Going through uint32_t zero-extends the value: -1 becomes 4294967295, not the highest 64-bit
  // address.
  if (v < 0) return static_cast<uintptr_t>(static_cast<uint32_t>(static_cast<int32_t>(v)));
  return static_cast<uintptr_t>(v);
}

[[noreturn]] void RaiseAddress(const char* what, uintptr_t address, int64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(address));
  RaiseError(ErrorKind::AccessViolation, std::string("Access violation ") + what + " " + std::to_string(n) +
                                             " bytes at address " + text);
}

// The result has the requested length even when the stream ends early, because the buffer starts
// as spaces. Asking for 5 bytes with 3 left gives those 3 and two spaces.
std::string ReadString(TStream& s, int32_t n) {
  int64_t count = ByteCount(n);
  std::string out(static_cast<size_t>(count), ' ');
  s.Read(out.data(), count);
  return out;
}

// Writes at most the text itself and never pads: "abc" with a count of 10 writes 3 bytes, and a
// negative count writes none.
void WriteString(TStream& s, const std::string& text, int32_t n) {
  int64_t count = std::min<int64_t>(n < 0 ? 0 : n, static_cast<int64_t>(text.size()));
  s.Write(text.data(), count);
}

// ReadLine: chunks of up to 255 bytes until an LF; a CR right before the LF
// in the same chunk is dropped.
std::string ReadLine(TStream& s) {
  std::string out;
  char chunk[255];
  for (;;) {
    int64_t n = s.Read(chunk, sizeof chunk);
    if (n <= 0) break;
    const char* lf = static_cast<const char*>(std::memchr(chunk, '\n', static_cast<size_t>(n)));
    if (lf) {
      int64_t before = lf - chunk;
      // The read has moved the position n bytes on, so this relative seek goes back to just after
      // the LF. With n = 255 and the LF at offset 10 it moves by 11 - 255 = -244. It must come
      // before the CR is taken off, which changes before.
      s.Seek(before + 1 - n, 1);
      if (before > 0 && chunk[before - 1] == '\r') --before;
      out.append(chunk, static_cast<size_t>(before));
      break;
    }
    out.append(chunk, static_cast<size_t>(n));
    // Checked after each chunk, so the text passes the limit by at most one chunk before the
    // error.
    if (out.size() > kMaxTextBytes) RaiseTextTooLong("a line read from a stream");
    // A last line without an LF ends here and is returned as it is.
    if (s.Position() >= s.Size()) break;
  }
  return out;
}

// Counts LF bytes, so text after the last LF adds no line: "a", LF, "b" gives 1. The position is
// put back afterwards, so a program can ask in the middle of reading.
int64_t LineCount(TStream& s) {
  int64_t saved = s.Position();
  s.SetPosition(0);
  std::vector<char> chunk(32000);
  int64_t lines = 0;
  for (;;) {
    int64_t n = s.Read(chunk.data(), 32000);
    if (n > 0) lines += std::count(chunk.begin(), chunk.begin() + n, '\n');
    // A short read marks the end. A stream of exactly 32000 bytes needs a second, empty read to
    // get here.
    if (n < 32000) break;
  }
  s.SetPosition(saved);
  return lines;
}

// ---- the array operand ----

struct ArrayRun {
  uint8_t type = 0;
  // For numeric types this is a byte offset, which PoolRange adds to the start of the pool; for
  // the text types it is an element number that goes up by one.
  int64_t first = 0;  // ElementIndex position of the first element
  int32_t count = 0;
  bool valid = false;  // element types 0..8
};

// Reads the form byte, the type byte, the array number, the subscripts and the count, in that
// order. An invalid type still has its subscripts and count consumed, so that the code position
// ends up after the operand; TransferRun then does nothing.
ArrayRun ReadArrayOperand() {
  CodeStream& cs = rt.code;
  ArrayRun run;
  uint8_t form = cs.U8();
  run.type = cs.U8();
  int32_t number;
  if (form == 3) {
    number = cs.I16();
  } else {
    uint8_t slot = cs.U8();
    CheckSlot(slot);
    // In this form the code names a slot of the current frame, and the array number comes from the
    // reference held there.
    number = RefSlotOf(CurrentFrame(), slot).index;
  }
  double subs[kMaxDims];
  int n = ReadSubscripts(subs);
  run.valid = run.type <= kFixedText;
  if (run.valid) {
    // Only a number from a reference slot can fail this, since the other form reads 16 bits.
    // Without the test the cast below would wrap to another array.
    if (number < -32768 || number > 32767) RaiseDamaged("array reference " + std::to_string(number) + " outside the table");
    run.first = rt.storage.ElementIndex(run.type, static_cast<int16_t>(number), subs, n);
  }
  run.count = Trunc32(EvalNumber());
  return run;
}

// The bytes of `count` numeric elements of the type from position first;
// a range outside the pool stops the program.
uint8_t* PoolRange(uint8_t type, int64_t first, int64_t count) {
  std::vector<uint8_t>& pool = rt.storage.numArrays[type];
  int64_t bytes = count * kWidth[type];
  // Comparing with the space left avoids computing first + bytes, and the earlier tests keep the
  // subtraction from wrapping. In a pool of 100 bytes, first = 96 leaves 4, so two 4-byte elements
  // are refused. A negative count becomes a huge unsigned value and is refused as well.
  if (first < 0 || static_cast<uint64_t>(first) > pool.size() || static_cast<uint64_t>(bytes) > pool.size() - static_cast<uint64_t>(first))
    Storage::RaiseOutsidePool(type, first < 0 ? first : first + bytes);
  return pool.data() + first;
}

// Cuts or pads with spaces to exactly length bytes: "ab" at length 4 becomes "ab" and two spaces.
// A length of zero or less gives an empty text.
void PadFixed(const FixedStringRec& f, int32_t length, std::string& out) {
  size_t n = length > 0 ? static_cast<size_t>(length) : 0;
  out.assign(f.text, 0, n);
  out.resize(n, ' ');
}

// A negative length means that each element uses its own declared length; otherwise the given
// length holds for all of them.
void TransferFixed(TStream& s, int64_t first, int64_t count, int32_t length, bool write) {
  Storage& st = rt.storage;
  std::string buffer;
  for (int64_t i = 0; i < count; ++i) {
    FixedStringRec& f = st.FixedElement(first + i);
    int32_t len = length >= 0 ? length : f.length;
    if (write) {
      PadFixed(f, len, buffer);
      s.Write(buffer.data(), static_cast<int64_t>(buffer.size()));
    } else {
      buffer.assign(static_cast<size_t>(len > 0 ? len : 0), '\0');
      // The element keeps just the bytes that arrived, so it is shorter at the end of the stream.
      // PadFixed restores the full width when it is written.
      buffer.resize(static_cast<size_t>(s.Read(buffer.data(), static_cast<int64_t>(buffer.size()))));
      f.text = buffer;
    }
  }
}

void TransferRun(TStream& s, const ArrayRun& run, bool write) {
  if (!run.valid || run.count <= 0) return;
  Storage& st = rt.storage;
  switch (run.type) {
    // No lengths are stored in the stream. Reading fills each text at its present size, so the
    // program must size the texts beforehand; an empty one takes no bytes.
    case kText:
      for (int64_t i = 0; i < run.count; ++i) {
        std::string& text = st.TextElement(run.first + i);
        if (write) s.Write(text.data(), static_cast<int64_t>(text.size()));
        else s.Read(text.data(), static_cast<int64_t>(text.size()));
      }
      return;
    case kFixedText: TransferFixed(s, run.first, run.count, -1, write); return;
    default: {
      uint8_t* p = PoolRange(run.type, run.first, run.count);
      int64_t bytes = static_cast<int64_t>(run.count) * kWidth[run.type];
      if (write) s.Write(p, bytes);
      else s.Read(p, bytes);
    }
  }
}

// ---- the record-field operand ----

void TransferField(TStream& s, bool write) {
  CodeStream& cs = rt.code;
  uint8_t kind = cs.U8();
  if (kind != 37 && kind != 38) return;
  int16_t number = cs.I16();
  // A plain record, kind 37, is its own entry at offset 0; only kind 38 carries subscripts that
  // pick an element.
  RecordElement where{number, 0};
  if (kind == 38) {
    double subs[kMaxDims];
    int n = ReadSubscripts(subs);
    where = rt.records.ElementTruncated(number, subs, n);
  }
  uint8_t fieldType = cs.U8();
  int16_t field = cs.I16();
  if (fieldType < 14 || fieldType > 21) return;
  // Maps field types 14 to 21 onto storage types 1 to 8, so 21 is the fixed text type.
  const uint8_t type = static_cast<uint8_t>(fieldType - 13);
  RecordVar& rec = rt.records.At(where.entry);
  int16_t array = Records::FieldArray(rec, field);
  // Moves from the field's data in the first record to that of the chosen one: a share of 40 at
  // offset 2 lies 80 past the base.
  int64_t share = kind == 38 ? static_cast<int64_t>(Records::FieldShare(rec, field)) * where.offset : 0;
  ArrayDescriptor& d = rt.storage.Descriptor(type, array);
  int64_t count = d.multiplier[0];
  if (count <= 0) return;
  if (type == kFixedText) {
    int64_t first = d.base + share;
    // The length is taken from the element at the field's base and applied to the whole transfer,
    // unlike array runs, where each element supplies its own.
    int32_t length = rt.storage.FixedElement(d.base).length;
    TransferFixed(s, first, count, length, write);
    return;
  }
  uint8_t* p = PoolRange(type, d.base + share, count);
  int64_t bytes = count * kWidth[type];
  if (write) s.Write(p, bytes);
  else s.Read(p, bytes);
}

// Destroys the streams but keeps the table's size, so the entries can be opened again.
void ResetFileStreams() {
  for (auto& f : gObjects.fileStreamTable) f.reset();
}

}  // namespace

// There is no create hook here: an entry stays empty until OpenInto fills it.
extern const ObjectFamilyHooks kFileStreamHooks{.reset = ResetFileStreams};
extern const ObjectFamilyHooks kMemoryStreamHooks{.create = CreateMemoryStream};

TStream& StreamAt(uint8_t type, int32_t index) {
  if (type == kObjMemoryStream) return InstanceAt<MemoryStreamObject>(kObjMemoryStream, index).stream;
  ObjectInstance* f = gObjects.fileStreamTable[CheckTableIndex(kObjFileStream, index)].get();
  if (!f) RaiseInOut(103, "file stream " + std::to_string(index) + " is not open");
  // Relies on the table holding nothing but FileStreamObject, which is what OpenInto stores.
  return static_cast<FileStreamObject*>(f)->stream;
}

TStream* ReadStreamOperand() {
  CodeStream& cs = rt.code;
  const uint8_t type = cs.U8();
  cs.U8();
  const int16_t index = cs.I16();
  SkipSeparator();
  if (type != kObjFileStream && type != kObjMemoryStream) return nullptr;
  return &StreamAt(type, index);
}

// ---- file streams ----

void FsWriteOpen(const SelectorCall& c) {
  std::string path = ArgText();
  int32_t mode = ArgRounded();
  OpenInto(c.index, path, mode);
}

void FsReadOpen(const SelectorCall& c, Eval& e) {
  std::string path = ArgText();
  int32_t mode = ArgRounded();
  try {
    OpenInto(c.index, path, mode);
  } catch (const RuntimeError& err) {
    // Only a failure to create or open the file becomes the result 0; other errors go on to the
    // program. After a 0 the entry still holds its earlier stream, if it had one.
    if (err.kind() != ErrorKind::FileCreate && err.kind() != ErrorKind::FileOpen) throw;
    e.PushNum(0);
    return;
  }
  e.PushNum(-1);
}

void FsWriteClose(const SelectorCall& c) {
  StreamOf(c);  // closing a stream that is not open is an error of the program
  gObjects.fileStreamTable[c.index].reset();
}

void FsWriteSize(const SelectorCall& c) {
  EvalNumber();  // the size of a file stream follows its writes
  // The result is unused; the call is there to raise the error for an entry that is not open.
  StreamOf(c);
}

void FsReadHandle(const SelectorCall& c, Eval& e) { e.PushNum(static_cast<double>(FileStreamOf(c).Handle())); }

// ---- both kinds ----

void StWriteNum(const SelectorCall& c) {
  double value = ArgNumber();
  double width = ArgNumber();
  TStream& s = StreamOf(c);
  uint8_t bytes[8] = {};
  int64_t n;
  if (width == 1) {
    // Keeps the low byte of the rounded value, so 300 is written as 44.
    bytes[0] = static_cast<uint8_t>(Round32(value));
    n = 1;
  } else if (width == 2 || width == 3) {
    // Signed and unsigned codes write the same bits, -1 as FF FF; the codes differ only when
    // StReadNum reads them back.
    uint16_t v = static_cast<uint16_t>(Round32(value));
    std::memcpy(bytes, &v, 2);
    n = 2;
  } else if (width == 4 || width == 5) {
    int32_t v = Round32(value);
    std::memcpy(bytes, &v, 4);
    n = 4;
  } else if (width == 6) {
    float f = Storage::ToSingle(value);
    std::memcpy(bytes, &f, 4);
    n = 4;
  } else {
    // 8, and any other width: that many bytes of the double, at most 8.
    std::memcpy(bytes, &value, 8);
    // Fractional widths miss the exact comparisons above: 2.4 writes the first 2 bytes of the
    // double, not a 16-bit integer. Zero, negative and NaN widths write nothing.
    double w = std::nearbyint(width);
    n = w >= 8 ? 8 : w > 0 ? static_cast<int64_t>(w) : 0;
  }
  s.Write(bytes, n);
}

void StReadNum(const SelectorCall& c, Eval& e) {
  int32_t width = ArgRounded();
  // The sign of the width is ignored. Negating in 64 bits keeps the lowest 32-bit value from
  // overflowing.
  int64_t w = width < 0 ? -static_cast<int64_t>(width) : width;
  TStream& s = StreamOf(c);
  uint8_t b[8] = {};
  // The width's bytes: codes 3 and 5 are 2 and 4 bytes like 2 and 4;
  // other codes take that many bytes, at most 8.
  static constexpr int64_t kBytes[9] = {0, 1, 2, 2, 4, 4, 4, 7, 8};
  // The buffer starts as zeros, so bytes the stream cannot supply count as zero.
  s.Read(b, w <= 8 ? kBytes[w] : 8);
  double v;
  switch (w) {
    case 1: v = b[0]; break;
    case 2: { int16_t x; std::memcpy(&x, b, 2); v = x; break; }
    // The same bytes FF FF give 65535 here and -1 under code 2.
    case 3: { uint16_t x; std::memcpy(&x, b, 2); v = x; break; }
    case 4: case 5: { int32_t x; std::memcpy(&x, b, 4); v = x; break; }
    case 6: { float x; std::memcpy(&x, b, 4); v = x; break; }
    default: std::memcpy(&v, b, 8); break;
  }
  e.PushNum(v);
}

void StReadStr(const SelectorCall& c, Eval& e) {
  int32_t n = ArgRounded();
  e.PushStr(ReadString(StreamOf(c), n));
}

void StWriteStr(const SelectorCall& c) {
  std::string text = ArgText();
  int32_t n = ArgRounded();
  WriteString(StreamOf(c), text, n);
}

void StWriteSeek(const SelectorCall& c) {
  int32_t offset = ArgRounded();
  int32_t origin = ArgRounded();
  TStream& s = StreamOf(c);
  // An origin outside 0 to 2 leaves the position alone, after the operands have been consumed.
  if (origin >= 0 && origin <= 2) s.Seek(offset, origin);
}

void StWritePosition(const SelectorCall& c) {
  int32_t p = ArgRounded();
  StreamOf(c).SetPosition(p);
}

void StReadSize(const SelectorCall& c, Eval& e) { e.PushNum(static_cast<double>(StreamOf(c).Size())); }
void StReadPosition(const SelectorCall& c, Eval& e) { e.PushNum(static_cast<double>(StreamOf(c).Position())); }

void StWriteCopyFrom(const SelectorCall& c) {
  ObjectRef source = ReadReferenceArgument(false);
  SkipSeparator();
  int32_t count = ArgRounded();
  SkipSeparator();
  TStream& target = StreamOf(c);
  // A source that is not a stream copies nothing, but the target was already looked up, so a
  // closed target still raises its error.
  if (source.type != kObjFileStream && source.type != kObjMemoryStream) return;
  target.CopyFrom(StreamAt(source.type, source.index), count);
}

void StReadLine(const SelectorCall& c, Eval& e) { e.PushStr(ReadLine(StreamOf(c))); }

void StWriteLine(const SelectorCall& c) {
  std::string text = ArgText();
  text += "\r\n";
  StreamOf(c).Write(text.data(), static_cast<int64_t>(text.size()));
}

void StReadLineCount(const SelectorCall& c, Eval& e) { e.PushNum(static_cast<double>(LineCount(StreamOf(c)))); }

void StReadEof(const SelectorCall& c, Eval& e) {
  TStream& s = StreamOf(c);
  // True is -1, and a position beyond the end counts as the end too.
  e.PushNum(s.Position() >= s.Size() ? -1 : 0);
}

void StWriteArray(const SelectorCall& c) {
  ArrayRun run = ReadArrayOperand();
  TransferRun(StreamOf(c), run, true);
}

void StReadArray(const SelectorCall& c) {
  ArrayRun run = ReadArrayOperand();
  TransferRun(StreamOf(c), run, false);
}

// The stream is looked up before TransferField reads its operands, the reverse of the array
// selectors.
void StWriteField(const SelectorCall& c) { TransferField(StreamOf(c), true); }
void StReadField(const SelectorCall& c) { TransferField(StreamOf(c), false); }

// ---- memory streams ----

void MsWriteSize(const SelectorCall& c) {
  int32_t size = ArgRounded();
  MemoryStreamOf(c).SetSize(size);
}

void MsWriteClear(const SelectorCall& c) { MemoryStreamOf(c).Clear(); }

// WriteBinStr of memory streams goes in chunks of at most 32000 bytes; an
// error ends the chunks silently.
void MsWriteBinStr(const SelectorCall& c) {
  std::string text = ArgText();
  int32_t n = ArgRounded();
  TMemoryStream& s = MemoryStreamOf(c);
  const int64_t size = static_cast<int64_t>(text.size());
  try {
    // With 70000 bytes of text and n = 50000 this writes 32000 and then 18000 bytes; an n beyond
    // the text stops at its end. Chunks written before an error stay in the stream.
    for (int64_t remaining = n, offset = 0; remaining > 0 && offset < size; remaining -= 32000, offset += 32000)
      s.WriteBuffer(text.data() + offset, std::min({remaining, int64_t{32000}, size - offset}));
  } catch (const RuntimeError&) {
  }
}

void MsReadMemory(const SelectorCall& c, Eval& e) {
#ifdef TAILRUN_FUZZING
  fuzzing::gReadAnAddress = true;
#endif
  // Gives the start of the buffer, whatever the position is, as a number that AddressOperand
  // accepts back.
  e.PushNum(static_cast<double>(reinterpret_cast<uintptr_t>(MemoryStreamOf(c).Memory())));
}

void MsWriteMem(const SelectorCall& c) {
  uintptr_t address = AddressOperand();
  int32_t count = ArgTruncated();
  TMemoryStream& s = MemoryStreamOf(c);
  if (count <= 0) return;
  if (static_cast<uint64_t>(count) > kMaxPoolBytes) RaiseOutOfMemory("a memory stream would exceed its limit");
  // The limit is tested before this allocation. Copying into a buffer first means that an
  // unreadable address raises its error before the stream has changed.
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (!platform::CopyFromAddress(bytes.data(), address, bytes.size())) RaiseAddress("reading", address, count);
  s.WriteBuffer(bytes.data(), count);
}

void MsReadMem(const SelectorCall& c) {
  uintptr_t address = AddressOperand();
  int32_t count = ArgTruncated();
  TMemoryStream& s = MemoryStreamOf(c);
  if (count <= 0) return;
  // Only the bytes the stream holds from its position are copied.
  int64_t p = s.Position();
  int64_t available = p >= 0 && p < s.Size() ? std::min<int64_t>(count, s.Size() - p) : 0;
  if (available > 0 && !platform::CopyToAddress(address, s.Memory() + p, static_cast<size_t>(available)))
    RaiseAddress("writing", address, available);
  // Seeks by the full count, not by the bytes copied: in a stream of 10 bytes at position 8, a
  // count of 5 copies 2 bytes and seeks 5 forward.
  s.Seek(count, 1);
}

}  // namespace tailrun
