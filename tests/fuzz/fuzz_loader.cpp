// Fuzz target: loading the image from a finished executable, as at start-up.
// The input chooses the image (a generated program or raw bytes) and the
// file around it: a small PE whose sections end where the image starts,
// the image, its length, and then, when signed, padding and a certificate
// table that the security directory records; or a damaged variant (a wrong
// length, a header, directory or padding that does not fit, no image at
// all). The file is written, read back with ReadImageFromFile as the
// process entry reads it (a well-formed file must give exactly the image),
// and then run by RunProgramFile.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "program_gen.h"
#include "runtime/errors.h"
#include "runtime/image_loader.h"
#include "runtime/startup.h"

namespace {

using tailrun::fuzz::Choices;

void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  f[at] = static_cast<uint8_t>(v);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Append32(std::vector<uint8_t>& f, uint32_t v) {
  f.resize(f.size() + 4);
  Put32(f, f.size() - 4, v);
}

constexpr size_t kPe = 64, kOptional = kPe + 24, kRuntimeEnd = 1024;

// The runtime's part of the file: DOS and PE headers (PE32, or PE32+ when
// wide), one section (or none) that ends at kRuntimeEnd or, with symbols,
// a symbol and string table that end there, 16 data directories. Returns
// the position of the security directory, and in `intact` whether the input
// damaged none of it.
size_t RuntimePart(Choices& in, bool section, std::vector<uint8_t>& f, bool& intact) {
  const bool wide = in.Pick(4) == 0, symbols = in.Pick(4) == 0;
  const size_t dirs = wide ? 112 : 96, optionalSize = dirs + 16 * 8, sections = kOptional + optionalSize;
  const size_t sectionEnd = symbols ? kRuntimeEnd - 64 : kRuntimeEnd;
  f.assign(kRuntimeEnd, 0);
  f[0] = 'M';
  f[1] = 'Z';
  Put32(f, 0x3c, kPe);
  std::memcpy(&f[kPe], "PE\0\0", 4);
  Put16(f, kPe + 4, 0x14c);
  // One section mostly; with more, an empty one and one that ends sooner.
  const int sectionCount = section ? 1 + (in.Pick(4) == 0 ? 1 + in.Pick(2) : 0) : 0;
  Put16(f, kPe + 6, static_cast<uint32_t>(sectionCount));
  if (symbols) {
    // Two symbols of 18 bytes, then the string table, its size first.
    Put32(f, kPe + 12, static_cast<uint32_t>(sectionEnd));
    Put32(f, kPe + 16, 2);
    Put32(f, sectionEnd + 36, static_cast<uint32_t>(kRuntimeEnd - sectionEnd - 36));
  }
  Put16(f, kPe + 20, static_cast<uint32_t>(optionalSize));
  Put16(f, kOptional, wide ? 0x20b : 0x10b);
  Put32(f, kOptional + dirs - 4, 16);  // data directories
  std::memcpy(&f[sections], ".text", 5);
  Put32(f, sections + 16, static_cast<uint32_t>(sectionEnd - 512));  // raw size
  Put32(f, sections + 20, 512);                                      // raw position
  if (sectionCount > 2) Put32(f, sections + 80 + 16, 16), Put32(f, sections + 80 + 20, 512);
  intact = in.Pick(8) != 0;
  if (!intact) {
    if (in.Pick(2)) {
      // A field the signature check reads, given a value that does not fit.
      struct Field {
        size_t at;
        int width;
        uint32_t value;
      };
      const Field kFields[] = {
          {0, 1, 'X'},                         // no DOS header
          {0x3c, 4, 0xfffff000u},              // a PE header past the end
          {kPe, 1, 'Q'},                       // no PE signature
          {kOptional, 2, 0x10c},               // an unknown optional header
          {kPe + 20, 2, static_cast<uint32_t>(dirs + 39)},  // too short for the security directory
          {kOptional + dirs - 4, 4, 4},        // too few data directories
          {kPe + 6, 2, 200},                   // more sections than the table holds
          {sections + 16, 4, 0},               // an empty section
          {sections + 20, 4, 0xfffff000u},     // a section past the end
          {kPe + 12, 4, 0xfffff000u},          // symbols past the table
          {kPe + 16, 4, 0x10000000u},          // too many symbols
          {kPe + 12, 4, 512},                  // a string table that ends inside the section
      };
      const Field& d = kFields[in.Pick(static_cast<int>(sizeof kFields / sizeof kFields[0]))];
      if (d.width == 1) f[d.at] = static_cast<uint8_t>(d.value);
      else if (d.width == 2) Put16(f, d.at, d.value);
      else Put32(f, d.at, d.value);
    } else {
      for (int i = in.Pick(4); i >= 0; --i) f[static_cast<size_t>(in.Pick(static_cast<int>(sections + 40)))] = in.Byte();
    }
  }
  return kOptional + dirs + 4 * 8;
}

// Resource blocks (kind 18, a length not counting itself, the bytes) after
// the subroutine blocks of a generated image: up to the table's size, or
// one more.
void AddResources(std::vector<uint8_t>& image, int count) {
  size_t at = 0;
  while (at + 5 <= image.size() && image[at] == 10)
    at += 1 + (image[at + 1] | image[at + 2] << 8 | image[at + 3] << 16 | static_cast<size_t>(image[at + 4]) << 24);
  if (at > image.size()) return;
  std::vector<uint8_t> blocks;
  for (int i = 0; i < count; ++i) {
    const uint32_t n = static_cast<uint32_t>(i % 3);
    blocks.push_back(18);
    Append32(blocks, n);
    blocks.insert(blocks.end(), n, static_cast<uint8_t>(i));
  }
  image.insert(image.begin() + static_cast<std::ptrdiff_t>(at), blocks.begin(), blocks.end());
}

std::string FilePath() {
  static const std::string path = "/tmp/tailrun-fuzz-loader-" + std::to_string(::getpid()) + ".exe";
  return path;
}

[[noreturn]] void Fail(const char* what, size_t expected, size_t got) {
  std::fprintf(stderr, "loader: %s (image of %zu bytes, read %zu)\n", what, expected, got);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tailrun::fuzz::BeginInput();
  Choices in(data, size);
  // The shape of the file first, then the image from the rest.
  const int form = in.Pick(8);  // 0..3 unsigned, 4..5 signed, 6 signed without sections, 7 damaged
  const bool signedFile = form >= 4 && form <= 6;
  std::vector<uint8_t> file;
  bool header = false;
  const size_t security = RuntimePart(in, form != 6, file, header);
  // Now and then the path is no file: a folder, or nothing at all.
  const int place = in.Pick(32);
  const int damage = form == 7 ? in.Pick(9) : -1;
  const uint32_t wrongLength = in.Byte() * 0x01010101u;
  const size_t certificate = 8 + 8 * static_cast<size_t>(in.Pick(32));
  // The padding before the table: what the signing tool writes (to a
  // multiple of 8) mostly, any of 0 to 7 bytes sometimes.
  const int padding = in.Pick(2) ? -1 : in.Pick(8);
  static const int kResourceCounts[] = {0, 0, 0, 1, 3, 201, 202};
  const int resources = kResourceCounts[in.Pick(7)];
  const bool generated = in.Pick(2);
  std::vector<uint8_t> image;
  if (generated) {
    image = tailrun::fuzz::GenerateProgram(in).image;
    AddResources(image, resources);
  } else {
    image.assign(in.Rest(), in.Rest() + in.RestSize());
  }

  file.insert(file.end(), image.begin(), image.end());
  Append32(file, damage == 0 ? wrongLength : static_cast<uint32_t>(image.size()));
  if (signedFile || damage == 1 || damage == 2 || damage == 5 || damage == 7) {
    // The signing tool pads to a multiple of 8 with zero bytes (a damaged
    // file: one of them another byte), then appends the certificate table.
    const size_t pad = form == 6 ? 0 : padding >= 0 ? static_cast<size_t>(padding) : (8 - file.size() % 8) % 8;
    file.insert(file.end(), pad, 0);
    if (damage == 1 && pad > 0) file[file.size() - 1 - wrongLength % pad] = 0x5a;
    const size_t table = file.size();
    file.insert(file.end(), certificate, 0x30);
    Put32(file, security, damage == 5 ? 4 : static_cast<uint32_t>(table));
    Put32(file, security + 4, static_cast<uint32_t>(certificate - (damage == 2 ? 8 : 0)));
    if (damage == 7) {
      // A table that starts among the first 12 bytes and runs to the end:
      // fewer bytes before it than a length and the padding take.
      const uint32_t start = 8 + wrongLength % 4;
      Put32(file, security, start);
      Put32(file, security + 4, static_cast<uint32_t>(file.size() - start));
    }
  }
  if (damage == 3) file.resize(file.size() - std::min<size_t>(file.size(), 1 + wrongLength % 1100));
  if (damage == 4) file.resize(wrongLength % 4);
  if (damage == 6) file.resize(4 + wrongLength % 60);  // shorter than a DOS header
  if (damage == 8) file.resize(kOptional + wrongLength % 2);  // cut off before the optional header's magic

  std::string path = FilePath();
  if (place == 0) {
    path = "/tmp";
  } else if (place == 1) {
    path += ".missing";
  } else if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  } else {
    return 0;
  }
  // Without sections a signed file's runtime end is not known, and the four
  // bytes before the table must be a length: an empty image there reads as
  // an unsigned file.
  const bool exact = header && damage < 0 && place > 1 && !(form == 6 && image.empty());
  std::vector<uint8_t> read;
  bool found = false;
  try {
    found = tailrun::ReadImageFromFile(path, read);
  } catch (const tailrun::RuntimeError&) {
    if (exact) Fail("a well-formed file did not load", image.size(), 0);
  }
  if (exact) {
    if (found != !image.empty()) Fail("a well-formed file loaded as having no image, or the other way round", image.size(), read.size());
    if (found && read != image) Fail("the image read is not the image written", image.size(), read.size());
  }
  try {
    tailrun::RunProgramFile(path);
  } catch (const tailrun::fuzz::ProcessExit&) {
  }
  return 0;
}
