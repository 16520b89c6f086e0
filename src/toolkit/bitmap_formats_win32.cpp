// The bitmap's file image in memory, its transparent colour and its pixel
// formats.
#include <cstring>

#include "toolkit/graphics.h"

namespace tailrun {

std::vector<uint8_t> TBitmap::SaveToMemory() {
  if (!bitmap_) return {};
  // Rows are padded to whole groups of 4 bytes: a width of 5 needs 120 bits, and (120 + 31) / 32 *
  // 4 gives 16 bytes for 15 bytes of pixels.
  const int stride = ((width_ * 24 + 31) / 32) * 4;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width_;
  bi.bmiHeader.biHeight = height_;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  const size_t header = sizeof(BITMAPFILEHEADER) + sizeof bi.bmiHeader;
  std::vector<uint8_t> bytes(header + static_cast<size_t>(stride) * height_);
  // GDI may still hold batched drawing, so it is flushed before the pixels are read.
  GdiFlush();
  GetDIBits(memDC_, bitmap_, 0, height_, bytes.data() + header, &bi, DIB_RGB_COLORS);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = static_cast<DWORD>(header);
  fh.bfSize = static_cast<DWORD>(bytes.size());
  std::memcpy(bytes.data(), &fh, sizeof fh);
  std::memcpy(bytes.data() + sizeof fh, &bi.bmiHeader, sizeof bi.bmiHeader);
  return bytes;
}

TColor TBitmap::TransparentColor() {
  if (TransparentMode == 1) return transparentColor_;
  uint32_t* bits = Bits();
  if (!bits) return transparentColor_;
  uint32_t p = bits[static_cast<size_t>(height_ - 1) * width_];  // bottom-left, 0x00RRGGBB
  // Red and blue change places, as a TColor keeps red in its low byte: 0xFF8000 becomes 0x0080FF.
  return static_cast<TColor>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
}

namespace {

// One channel of 8 bits cut to `bits` bits and spread back over 8.
uint32_t Cut(uint32_t v, int bits) {
  uint32_t q = v >> (8 - bits);
  // Adding half the divisor rounds to the nearest value, and the largest q gives exactly 255. With
  // v = 200 and 5 bits, q is 25 and (6375 + 15) / 31 gives 206.
  return (q * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

// The nearest of the 16 standard colours.
uint32_t Nearest16(uint32_t p) {
  static const uint32_t kColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  uint32_t best = 0;
  long bestDistance = -1;
  for (uint32_t c : kColours) {
    long dr = static_cast<long>((p >> 16) & 0xFF) - static_cast<long>((c >> 16) & 0xFF);
    long dg = static_cast<long>((p >> 8) & 0xFF) - static_cast<long>((c >> 8) & 0xFF);
    long db = static_cast<long>(p & 0xFF) - static_cast<long>(c & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    // On a tie the earlier table entry stays: 0x404040 is as far from 0x000000 as from 0x808080
    // and becomes 0x000000.
    if (bestDistance < 0 || d < bestDistance) best = c, bestDistance = d;
  }
  return best;
}

uint32_t Reduced(uint32_t p, uint8_t format) {
  uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  switch (format) {
    // The weights add up to 1000, so the limit is a brightness of 128: 0x808080 turns white,
    // 0x7F7F7F black.
    case 1: return (r * 299 + g * 587 + b * 114) >= 128000 ? 0xFFFFFF : 0;
    case 2: return Nearest16(p);
    case 3: return (Cut(r, 3) << 16) | (Cut(g, 3) << 8) | Cut(b, 2);
    case 4: return (Cut(r, 5) << 16) | (Cut(g, 5) << 8) | Cut(b, 5);
    case 5: return (Cut(r, 5) << 16) | (Cut(g, 6) << 8) | Cut(b, 5);
    default: return p;
  }
}

}  // namespace

// The pixels are reduced in place and stay 32 bits wide, so a later, richer format can't bring
// lost colours back. Formats 0 and 6 to 8 are recorded but leave the pixels alone.
void TBitmap::SetPixelFormat(uint8_t format) {
  if (format > 8) return;
  pixelFormat_ = format;
  uint32_t* bits = Bits();
  if (!bits || format == 0 || format >= 6) return;
  for (size_t i = 0, n = static_cast<size_t>(width_) * height_; i < n; ++i) bits[i] = Reduced(bits[i], format);
}

// Switching off resets the recorded format only; the pixels stay black and white.
void TBitmap::SetMonochrome(bool on) {
  if (on) SetPixelFormat(1);
  else if (pixelFormat_ == 1) pixelFormat_ = 0;
}

}  // namespace tailrun
