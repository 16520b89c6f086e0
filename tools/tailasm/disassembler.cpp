/*
 * Turns image bytes into assembler text and runs the assembler on that text to check that it gives
 * the same bytes. WalkBlocks cuts the image into blocks, DecodeCode and DecodeData cut those into
 * pieces, and a piece keeps its decoded text only if that assembles to the same bytes. PlanLabels
 * then picks the jump targets that can carry a label, and Render decodes the pieces a second time
 * to write them with those labels. Run tries the whole text with labels, then without, and falls
 * back to raw bytes. pieces_ runs parallel to blocks_, one list per block, empty for resources and
 * raw tails.
 */
#include "disassembler.h"

#include <cstdio>
#include <map>
#include <set>

#include "assembler.h"
#include "dump_decode.h"
#include "image.h"
#include "tables.h"
#include "text_format.h"

namespace tailasm {
namespace {

constexpr size_t kBytesPerLine = 16;
constexpr size_t kProfileColumn = 44;  // where the profile notes start

enum class BlockKind { Sub, Resource, Data, Main, RawTail };

struct Block {
  BlockKind kind;
  size_t kindPos;  // the kind byte (Sub, Resource, Data)
  size_t start;    // first content byte
  size_t end;
};

// Structured pieces print as decoded text, Raw ones as .bytes lines. A Tail has a decoded start,
// with the rest of its block following as bytes.
enum class PieceKind { Structured, Raw, Tail };

// One statement or data item as it will be written.
struct Piece {
  PieceKind kind = PieceKind::Raw;
  size_t start = 0, end = 0;
  size_t tailStart = 0;  // Tail: where the undescribed bytes begin
  // nested holds further offsets that may carry a label, targets the addresses jumped to; both are
  // filled during decoding.
  std::vector<uint32_t> nested, targets;
};

// The loader's walk over the blocks. Where a length does not fit, the rest of
// the image is one raw tail.
std::vector<Block> WalkBlocks(const std::vector<uint8_t>& img) {
  std::vector<Block> blocks;
  size_t pos = 0, size = img.size();
  auto header = [&](size_t& n) {
    if (size - pos < 5) return false;
    n = ReadU32(img, pos + 1);
    return true;
  };
  size_t n = 0;
  while (pos < size && img[pos] == kSubroutineBlock) {
    // A sub's length counts its own four bytes, so it is at least 4 and the block ends at pos + 1
    // + n. With pos 0 and n 7, the content is bytes 5 to 7.
    if (!header(n) || n < 4 || n > size - pos - 1) {
      blocks.push_back({BlockKind::RawTail, pos, pos, size});
      return blocks;
    }
    blocks.push_back({BlockKind::Sub, pos, pos + 5, pos + 1 + n});
    pos += 1 + n;
  }
  while (pos < size && img[pos] == kResourceBlock) {
    // A resource's length counts just its content, so 0 is valid and the limit is four bytes
    // tighter.
    if (!header(n) || n > size - pos - 5) {
      blocks.push_back({BlockKind::RawTail, pos, pos, size});
      return blocks;
    }
    blocks.push_back({BlockKind::Resource, pos, pos + 5, pos + 5 + n});
    pos += 5 + n;
  }
  // The data block is required and may have any kind byte. If the image ends before it, no tail is
  // added and Render writes .nodata.
  if (pos >= size || !header(n) || n < 4 || n > size - pos - 1) {
    if (pos < size) blocks.push_back({BlockKind::RawTail, pos, pos, size});
    return blocks;
  }
  blocks.push_back({BlockKind::Data, pos, pos + 5, pos + 1 + n});
  pos += 1 + n;
  // Main has no header; it is whatever follows the data block and may be empty.
  blocks.push_back({BlockKind::Main, pos, pos, size});
  return blocks;
}

void RawLines(std::string& out, const std::vector<uint8_t>& img, size_t from, size_t to, const char* indent) {
  for (size_t p = from; p < to; p += kBytesPerLine) {
    size_t n = std::min(kBytesPerLine, to - p);
    out += indent;
    out += ".bytes";
    for (size_t i = 0; i < n; ++i) out += " " + HexBytes(&img[p + i], 1);
    out += "\n";
  }
}

class Dumper {
 public:
  Dumper(const std::vector<uint8_t>& img)
      : img_(img), blocks_(WalkBlocks(img)), subNames_(SubroutineNames(img.data(), img.size())) {
    for (const auto& [addr, name] : subNames_) subsByName_[name] = addr;
  }

  void SetProfile(const ProfileCounts* profile) { profile_ = profile; }

  std::string Run(DumpStats* stats) {
    for (const Block& b : blocks_) {
      if (b.kind == BlockKind::Sub || b.kind == BlockKind::Main) pieces_.push_back(DecodeCode(b.start, b.end));
      else if (b.kind == BlockKind::Data) pieces_.push_back(DecodeData(b.start, b.end));
      else pieces_.emplace_back();
    }
    PlanLabels();
    for (bool labels : {true, false}) {
      std::string text = Render(labels);
      if (Reproduces(text)) {
        if (stats) stats->rawRegions = CountRaw();
        // The check is done on text without profile notes; they are switched on afterwards and the
        // text is rendered once more.
        if (!profile_) return text;
        showProfile_ = true;
        return Render(labels);
      }
    }
    if (stats) stats->wholeRaw = true;
    return WholeRaw(img_);
  }

  static std::string WholeRaw(const std::vector<uint8_t>& img) {
    // The raw bytes include any data block, so .nodata must keep the assembler from adding its
    // default five bytes.
    std::string out = "; the image is written as raw bytes\n.nodata\n";
    RawLines(out, img, 0, img.size(), "");
    return out;
  }

 private:
  bool Reproduces(const std::string& text) const {
    try {
      return AssembleText(text, "dump", "") == img_;
    } catch (const AsmError&) {
      return false;
    }
  }

  int CountRaw() const {
    int n = 0;
    for (const auto& list : pieces_)
      for (const Piece& p : list)
        if (p.kind != PieceKind::Structured) ++n;
    for (const Block& b : blocks_)
      if (b.kind == BlockKind::RawTail) ++n;
    return n;
  }

  bool Verify(const std::string& text, Fragment kind, size_t start, size_t end) const {
    std::vector<uint8_t> bytes;
    if (!AssembleFragment(text, kind, subsByName_, bytes)) return false;
    // Sizes are compared first, because std::equal gets no end for the image side.
    return bytes.size() == end - start && std::equal(bytes.begin(), bytes.end(), img_.begin() + static_cast<std::ptrdiff_t>(start));
  }

  std::string TailText(const std::string& prefix, size_t from, size_t to) const {
    std::string text = prefix + " .bytes";
    for (size_t i = from; i < to; ++i) text += " " + HexBytes(&img_[i], 1);
    return text;
  }

  std::vector<Piece> DecodeCode(size_t start, size_t end) {
    std::vector<Piece> list;
    size_t pos = start;
    while (pos < end) {
      Piece piece;
      piece.start = pos;
      Reader r{img_.data(), pos, end};
      DecodeContext ctx;
      ctx.subNames = &subNames_;
      ctx.jumpTargets = &piece.targets;
      ctx.nestedStarts = &piece.nested;
      try {
        StatementText st = DecodeStatement(r, ctx, 0, false);
        // The decoder stopped at r.pos without a description of the rest, so the piece takes
        // everything up to the block's end.
        if (st.unknownTail) {
          piece.kind = PieceKind::Tail;
          piece.tailStart = r.pos;
          piece.end = end;
          if (!Verify(TailText(st.text, r.pos, end), Fragment::Statement, pos, end)) piece.kind = PieceKind::Raw;
        } else {
          piece.end = r.pos;
          piece.kind = st.raw ? PieceKind::Raw : PieceKind::Structured;
          // Here the length is known, so text that fails the check costs one statement and
          // decoding resumes after it.
          if (!st.raw && !Verify(st.text, Fragment::Statement, pos, r.pos)) piece.kind = PieceKind::Raw;
        }
      } catch (const DecodeFail&) {
        // After a failed decode the next statement's start is unknown, so the rest of the block
        // goes raw.
        piece.kind = PieceKind::Raw;
        piece.end = end;
      }
      if (piece.kind == PieceKind::Raw) {
        // Raw bytes carry their targets as they are, so these must not create labels.
        piece.nested.clear();
        piece.targets.clear();
      }
      pos = piece.end;
      list.push_back(std::move(piece));
    }
    return list;
  }

  std::vector<Piece> DecodeData(size_t start, size_t end) {
    std::vector<Piece> list;
    size_t pos = start;
    while (pos < end) {
      Piece piece;
      piece.start = pos;
      Reader r{img_.data(), pos, end};
      DecodeContext ctx;
      ctx.subNames = &subNames_;
      ctx.jumpTargets = &piece.targets;
      ctx.nestedStarts = &piece.nested;
      try {
        std::string text = DecodeDataItem(r, ctx);
        piece.end = r.pos;
        piece.kind = Verify(text, Fragment::DataItem, pos, r.pos) ? PieceKind::Structured : PieceKind::Raw;
      } catch (const DecodeFail&) {
        piece.kind = PieceKind::Raw;
        piece.end = end;
      }
      if (piece.kind == PieceKind::Raw) {
        piece.nested.clear();
        piece.targets.clear();
      }
      pos = piece.end;
      list.push_back(std::move(piece));
    }
    return list;
  }

  // A jump gets a label when its target is where a line of its own begins.
  void PlanLabels() {
    std::set<uint32_t> starts;
    std::vector<uint32_t> targets;
    for (size_t i = 0; i < blocks_.size(); ++i) {
      const Block& b = blocks_[i];
      bool code = b.kind == BlockKind::Sub || b.kind == BlockKind::Main;
      // Render writes a label line at a code block's end too, so a jump just past the last
      // statement can use one.
      if (code) starts.insert(static_cast<uint32_t>(b.end));
      for (const Piece& p : pieces_[i]) {
        // Data items get no label line of their own, so their starts do not count.
        if (code) starts.insert(static_cast<uint32_t>(p.start));
        starts.insert(p.nested.begin(), p.nested.end());
        targets.insert(targets.end(), p.targets.begin(), p.targets.end());
      }
    }
    // With starts 5, 12 and 20 and targets 12 and 14, just 12 gets a label; 14 lies inside a
    // statement.
    for (uint32_t t : targets)
      if (starts.count(t)) labels_.insert(t);
  }

  // "   ; 1000x 0.001234 s" for a statement that ran, padded to a column.
  std::string ProfileNote(size_t pos, size_t width) const {
    if (!showProfile_) return "";
    auto it = profile_->find(static_cast<uint32_t>(pos));
    if (it == profile_->end()) return "";
    char note[64];
    std::snprintf(note, sizeof note, "; %llux %.6f s", static_cast<unsigned long long>(it->second.count),
                  it->second.seconds);
    // width leaves out the four-space indent. A text of 30 characters gets 14 spaces, one of 44 or
    // more gets one.
    return std::string(width < kProfileColumn ? kProfileColumn - width : 1, ' ') + note;
  }

  void LabelLine(std::string& out, size_t pos, std::set<uint32_t>& printed, bool useLabels) {
    uint32_t p = static_cast<uint32_t>(pos);
    // printed is shared with the decoder through ctx.printedLabels, and the insert lets an address
    // through here once per rendering.
    if (useLabels && labels_.count(p) && printed.insert(p).second) out += LabelName(p) + ":\n";
  }

  // The text of a piece that decoded, now with labels.
  std::string PieceText(const Piece& p, bool data, bool useLabels, std::set<uint32_t>& printed, size_t blockEnd) {
    Reader r{img_.data(), p.start, blockEnd};
    DecodeContext ctx;
    ctx.subNames = &subNames_;
    ctx.labels = useLabels ? &labels_ : nullptr;
    ctx.printedLabels = &printed;
    if (data) return DecodeDataItem(r, ctx);
    return DecodeStatement(r, ctx, 0, false).text;
  }

  void RenderPieces(std::string& out, const std::vector<Piece>& list, bool data, size_t blockEnd, bool useLabels,
                    std::set<uint32_t>& printed) {
    for (const Piece& p : list) {
      if (!data) LabelLine(out, p.start, printed, useLabels);
      if (p.kind == PieceKind::Raw) {
        if (p.end - p.start > 1) out += "    ; not described from here on\n";
        RawLines(out, img_, p.start, p.end, "    ");
        continue;
      }
      std::string text;
      try {
        text = PieceText(p, data, useLabels, printed, blockEnd);
      } catch (const DecodeFail&) {
        RawLines(out, img_, p.start, p.end, "    ");
        continue;
      } catch (const UnknownTail&) {
        RawLines(out, img_, p.start, p.end, "    ");
        continue;
      }
      if (p.kind == PieceKind::Structured) {
        out += "    " + text + ProfileNote(p.start, text.size()) + "\n";
      } else {
        // A tail of 40 bytes puts 16 after the decoded text and the other 24 on .bytes lines of 16
        // and 8.
        size_t first = std::min(p.end, p.tailStart + kBytesPerLine);
        out += "    " + TailText(text, p.tailStart, first) + "\n";
        RawLines(out, img_, first, p.end, "    ");
      }
    }
  }

  std::string Render(bool useLabels) {
    std::string out = "; image of " + std::to_string(img_.size()) + " bytes\n";
    // Starts empty for each rendering, as Run may call Render up to three times.
    std::set<uint32_t> printed;
    bool dataWritten = false;
    for (size_t i = 0; i < blocks_.size(); ++i) {
      const Block& b = blocks_[i];
      switch (b.kind) {
        case BlockKind::Sub:
          // Subs are keyed by the offset of the length field, the same address the assembler
          // records for the name.
          out += ".sub " + subNames_[static_cast<uint32_t>(b.kindPos + 1)] + "\n";
          RenderPieces(out, pieces_[i], false, b.end, useLabels, printed);
          LabelLine(out, b.end, printed, useLabels);
          out += ".endsub\n";
          break;
        case BlockKind::Resource:
          // The test avoids indexing img_ for an empty resource, whose start may be the end of the
          // image.
          out += ".resource hex" + (b.end > b.start ? " " + HexBytes(&img_[b.start], b.end - b.start) : "") + "\n";
          break;
        case BlockKind::Data:
          if (img_[b.kindPos] != kDataBlock) out += ".datakind " + std::to_string(img_[b.kindPos]) + "\n";
          out += ".data\n";
          RenderPieces(out, pieces_[i], true, b.end, useLabels, printed);
          out += ".enddata\n";
          dataWritten = true;
          break;
        case BlockKind::Main:
          out += ".main\n";
          RenderPieces(out, pieces_[i], false, b.end, useLabels, printed);
          LabelLine(out, b.end, printed, useLabels);
          break;
        case BlockKind::RawTail:
          out += "; the block structure ends here; the rest is raw\n";
          break;
      }
      if (b.kind == BlockKind::RawTail) {
        // WalkBlocks puts a raw tail last and in place of data and main, so .nodata cannot clash
        // with an earlier .data here.
        out += ".nodata\n";
        RawLines(out, img_, b.start, b.end, "");
        dataWritten = true;
      }
    }
    // Without this the assembler would add a default data block that the image does not have.
    if (!dataWritten) out += ".nodata\n";
    return out;
  }

  const std::vector<uint8_t>& img_;
  std::vector<Block> blocks_;
  std::vector<std::vector<Piece>> pieces_;  // per block
  std::map<uint32_t, std::string> subNames_;
  std::map<std::string, uint32_t> subsByName_;
  std::set<uint32_t> labels_;
  const ProfileCounts* profile_ = nullptr;
  bool showProfile_ = false;
};

}  // namespace

std::string Disassemble(const std::vector<uint8_t>& image, DumpStats* stats, const ProfileCounts* profile) {
  Dumper d(image);
  d.SetProfile(profile);
  return d.Run(stats);
}

}  // namespace tailasm
