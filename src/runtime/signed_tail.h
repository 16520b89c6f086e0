// Where the appended program ends in a finished executable. Usually at the
// end of the file. Code signing (Authenticode) appends a certificate table
// after it, padded to a multiple of 8 bytes, and records the table in the
// PE header's security directory; the program then ends before the padding
// and the table. Header-only: the runtime's loader and tailasm both read
// executables through it.
#pragma once
#include <cstdint>
#include <cstring>

namespace tailrun {

namespace signed_tail_detail {
inline uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace signed_tail_detail

// The end of the appended data: the file size, or the position of the
// appended program's end when the file is a signed PE whose security
// directory points at a certificate table at the end of the file. A
// damaged header or directory gives the file size (the file is read as if
// unsigned). read(offset, to, n) reads n bytes of the file; false when it
// cannot.
template <typename ReadAt>
uint64_t AppendedDataEnd(uint64_t fileSize, ReadAt read) {
  using namespace signed_tail_detail;
  uint8_t b[64];
  if (fileSize < 64 || !read(0, b, 64) || b[0] != 'M' || b[1] != 'Z') return fileSize;
  const uint64_t pe = U32(b + 0x3c);
  uint8_t h[24];
  if (pe + 24 > fileSize || !read(pe, h, 24) || std::memcmp(h, "PE\0\0", 4) != 0) return fileSize;
  const uint32_t sections = U16(h + 6);
  const uint64_t symbols = U32(h + 12);
  const uint64_t symbolCount = U32(h + 16);
  const uint32_t optionalSize = U16(h + 20);
  const uint64_t opt = pe + 24;
  uint8_t m[2];
  if (opt + 2 > fileSize || !read(opt, m, 2)) return fileSize;
  uint32_t dirs;
  if (U16(m) == 0x10b) dirs = 96;
  else if (U16(m) == 0x20b) dirs = 112;
  else return fileSize;
  if (optionalSize < dirs + 5 * 8) return fileSize;
  uint8_t d[8];
  uint8_t count[4];
  if (!read(opt + dirs - 4, count, 4) || U32(count) < 5 || !read(opt + dirs + 4 * 8, d, 8)) return fileSize;
  const uint64_t table = U32(d), tableSize = U32(d + 4);
  if (table == 0 && tableSize == 0) return fileSize;          // not signed
  if (table < 8 || table + tableSize != fileSize) return fileSize;  // not a table at the end

  // The runtime's own end: its last section or its symbol and string tables.
  uint64_t runtimeEnd = 0;
  const uint64_t sectionTable = opt + optionalSize;
  for (uint32_t i = 0; i < sections && i < 96; ++i) {
    uint8_t s[40];
    if (!read(sectionTable + 40ull * i, s, 40)) return fileSize;
    const uint64_t raw = U32(s + 16), at = U32(s + 20);
    if (raw > 0 && at + raw > runtimeEnd) runtimeEnd = at + raw;
  }
  if (symbols != 0) {
    const uint64_t strings = symbols + symbolCount * 18;
    uint8_t n[4];
    if (strings + 4 <= table && read(strings, n, 4) && strings + U32(n) > runtimeEnd) runtimeEnd = strings + U32(n);
  }

  // The signing tool pads the file with up to 7 zero bytes before the table.
  uint8_t tail[12] = {};
  if (!read(table - 8, tail + 4, 8)) return fileSize;
  if (table >= 12 && !read(table - 12, tail, 4)) return fileSize;
  for (uint32_t pad = 0; pad < 8 && table >= pad + 4; ++pad) {
    if (pad > 0 && tail[12 - pad] != 0) break;
    const uint64_t end = table - pad;
    const uint32_t length = U32(tail + 8 - pad);
    if (runtimeEnd != 0 && end - 4 >= runtimeEnd && length == end - 4 - runtimeEnd) return end;
  }
  // No runtime end to check against: the four bytes just before the table.
  const uint32_t length = U32(tail + 8);
  if (length != 0 && length <= table - 4) return table;
  return fileSize;
}

}  // namespace tailrun
