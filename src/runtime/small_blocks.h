// A pool of small blocks: the C++ heap of the Windows build takes its
// blocks of up to 4 kB from here (src/platform/heap_win32.cpp). The system
// heap under Wine costs about 86 ns for a block taken and given back
// (against 11 ns on the host), and a program's texts, lists and records are
// mostly such blocks; a log line or a text of a few hundred characters that
// grows goes through blocks of one and two kilobytes.
//
// A block is preceded by two words: its size class (0: a larger block,
// taken from the C library's heap) and, for a larger block, how far the
// payload lies from what the C library gave. The classes (header included)
// are the multiples of 16 bytes up to 512, then four to each doubling up to
// 4 kB (640, 768, 896, 1 024, 1 280, ...), so that a block wastes at most a
// fifth of itself. Blocks given back go on a list per class and are taken
// again first; new ones are cut from regions of 256 kB. Regions are never
// given back: the memory a program once had in small blocks stays ready for
// it. Payloads are aligned to 16 bytes, the alignment C++ expects of the
// heap. Not synchronised: the caller holds a lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tailrun {

class SmallBlocks {
 public:
  static constexpr size_t kUnit = 16;
  static constexpr size_t kHeader = 8;
  // Blocks, header included, of up to kFineBytes are whole units; above,
  // four classes to each doubling up to kMaxBlock.
  static constexpr size_t kFineBytes = 512;
  static constexpr size_t kMaxBlock = 4096;
  static constexpr size_t kMaxSmall = kMaxBlock - kHeader;
  static constexpr size_t kRegionBytes = 256 * 1024;
  static constexpr uint32_t kFineClasses = kFineBytes / kUnit;
  static constexpr uint32_t kClasses = kFineClasses + 4 * 3;  // 512..4 096: three doublings

  // The class of a block of `bytes` (header included, 1..kMaxBlock).
  static constexpr uint32_t ClassOf(size_t bytes) {
    if (bytes <= kFineBytes) return static_cast<uint32_t>((bytes + kUnit - 1) / kUnit);
    const uint32_t e = 31 - static_cast<uint32_t>(__builtin_clz(static_cast<uint32_t>(bytes - 1)));  // 9..11
    const uint32_t step = 1u << (e - 2);
    const uint32_t quarters = static_cast<uint32_t>((bytes + step - 1) / step);  // 5..8
    return kFineClasses + (e - 9) * 4 + (quarters - 4);
  }

  // The bytes of a block of class `cls` (header included).
  static constexpr size_t BlockBytes(uint32_t cls) {
    if (cls <= kFineClasses) return cls * kUnit;
    const uint32_t k = cls - kFineClasses - 1;
    return static_cast<size_t>(5 + k % 4) << (9 + k / 4 - 2);
  }

  // A block of at least n bytes, aligned to 16; null when there is no
  // memory for it.
  void* Allocate(size_t n) {
    if (n <= kMaxSmall) {
      // The block: the header and the payload, in whole units; blocks start
      // 8 bytes past a unit boundary, so that every payload starts on one.
      const uint32_t cls = ClassOf(n + kHeader);
      if (FreeBlock* b = free_[cls]) {
        free_[cls] = b->next;
        return b;
      }
      const size_t bytes = BlockBytes(cls);
      if (static_cast<size_t>(end_ - cur_) < bytes && !NewRegion()) return nullptr;
      unsigned char* p = cur_;
      cur_ += bytes;
      SetHeader(p + kHeader, cls, 0);
      return p + kHeader;
    }
    if (n > SIZE_MAX - kHeader - kUnit) return nullptr;
    unsigned char* raw = static_cast<unsigned char*>(std::malloc(n + kHeader + kUnit));
    if (!raw) return nullptr;
    const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
    unsigned char* payload = raw + (((at + kHeader + kUnit - 1) & ~uintptr_t{kUnit - 1}) - at);
    SetHeader(payload, 0, static_cast<uint32_t>(payload - raw));
    return payload;
  }

  // Gives back a block from Allocate; null is ignored.
  void Release(void* block) {
    if (!block) return;
    unsigned char* payload = static_cast<unsigned char*>(block);
    uint32_t cls, offset;
    __builtin_memcpy(&cls, payload - kHeader, 4);
    if (cls == 0) {
      __builtin_memcpy(&offset, payload - kHeader + 4, 4);
      std::free(payload - offset);
      return;
    }
    FreeBlock* b = static_cast<FreeBlock*>(block);
    b->next = free_[cls];
    free_[cls] = b;
  }

  // Bytes held in regions (for the tests).
  size_t RegionBytes() const { return regions_ * kRegionBytes; }

  // Gives every region back, and with them every small block (for the
  // tests; the heap's own pool lives as long as the process).
  void FreeRegions() {
    while (regions_list_) {
      unsigned char* r = regions_list_;
      __builtin_memcpy(&regions_list_, r, sizeof r);
      std::free(r);
    }
    *this = SmallBlocks();
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  static void SetHeader(unsigned char* payload, uint32_t cls, uint32_t offset) {
    __builtin_memcpy(payload - kHeader, &cls, 4);
    __builtin_memcpy(payload - kHeader + 4, &offset, 4);
  }

  bool NewRegion() {
    // The rest of the current region is left unused (less than one block
    // of the largest class).
    unsigned char* r = static_cast<unsigned char*>(std::malloc(kRegionBytes));
    if (!r) return false;
    // The region starts with the link to the one before it; the first block
    // follows, 8 bytes past a unit boundary.
    __builtin_memcpy(r, &regions_list_, sizeof regions_list_);
    regions_list_ = r;
    unsigned char* first =
        r + kUnit + ((kUnit + kUnit - kHeader - reinterpret_cast<uintptr_t>(r) % kUnit) % kUnit);
    cur_ = first;
    end_ = r + kRegionBytes;
    ++regions_;
    return true;
  }

  FreeBlock* free_[kClasses + 1] = {};
  unsigned char* cur_ = nullptr;
  unsigned char* end_ = nullptr;
  unsigned char* regions_list_ = nullptr;
  size_t regions_ = 0;
};

}  // namespace tailrun
