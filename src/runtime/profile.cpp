/*
 * Counts how often each code position runs and how long it takes, and writes the result slowest
 * first. ProfileStart opens the output and sizes the chunk table, ProfileStatement charges the
 * time since the previous call to the previous position, and ProfileFinish closes the last
 * interval, sorts and writes. They share gProfile without a lock, so the calls must not overlap.
 */
#include "runtime/profile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "runtime/state.h"
#include "runtime/trace_text.h"
#include "tailasm/profile_file.h"

namespace tailrun {
namespace {

using Clock = std::chrono::steady_clock;

// Counts and times of 4096 consecutive code positions, made when the first
// of them runs: an image's data and resource blocks take no room.
constexpr uint32_t kChunkBits = 12;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
struct Chunk {
  uint64_t counts[kChunkSize] = {};
  int64_t ticks[kChunkSize] = {};  // nanoseconds
};

struct Profile {
  bool active = false;
  std::FILE* file = nullptr;  // opened at the start: a relative path is not moved by chdir
  uint32_t size = 0;          // of the image
  std::vector<std::unique_ptr<Chunk>> chunks;
  // Points into a chunk owned by chunks; it stays valid because the chunks are held by pointer and
  // the table is not resized during a run.
  Chunk* lastChunk = nullptr;
  uint32_t last = 0;
  bool running = false;
  Clock::time_point since;
};
Profile gProfile;

void CloseLastStatement(Clock::time_point now) {
  Profile& p = gProfile;
  // Before the first statement there is no interval to charge and lastChunk is still null.
  if (p.running)
    p.lastChunk->ticks[p.last & (kChunkSize - 1)] +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - p.since).count();
}

}  // namespace

void ProfileStart(const std::string& path, uint32_t imageSize) {
  Profile& p = gProfile;
  if (p.file) std::fclose(p.file);
  p = Profile{};
  p.file = std::fopen(path.c_str(), "wb");
  if (!p.file) {
    std::fprintf(stderr, "tailrun: cannot write the profile '%s'\n", path.c_str());
    return;
  }
  p.active = true;
  p.size = imageSize;
  // Rounds up, so a partly filled last chunk gets its slot: 5000 bytes give 9095 >> 12 = 2 chunks.
  p.chunks.resize((static_cast<size_t>(imageSize) + kChunkSize - 1) >> kChunkBits);
}

bool ProfileActive() { return gProfile.active; }

void ProfileStatement(uint32_t position) {
  Profile& p = gProfile;
  // The bound also keeps the chunk index below within the table.
  if (!p.active || position >= p.size) return;
  Clock::time_point now = Clock::now();
  // Must come before lastChunk and last change, as the elapsed time belongs to the statement
  // before this one.
  CloseLastStatement(now);
  std::unique_ptr<Chunk>& chunk = p.chunks[position >> kChunkBits];
  if (!chunk) chunk = std::make_unique<Chunk>();
  ++chunk->counts[position & (kChunkSize - 1)];
  p.lastChunk = chunk.get();
  p.last = position;
  p.running = true;
  p.since = Clock::now();  // the profiler's own time is left out
}

void ProfileFinish() {
  Profile& p = gProfile;
  if (!p.active) return;
  // Cleared first, so a second call returns above and the file is written once.
  p.active = false;
  CloseLastStatement(Clock::now());
  p.running = false;
  struct Ran {
    uint32_t pos;
    uint64_t count;
    int64_t ticks;
  };
  std::vector<Ran> ran;
  // Turns chunk and slot back into a position: slot 904 of chunk 1 is 4096 + 904 = 5000.
  for (size_t c = 0; c < p.chunks.size(); ++c) {
    if (!p.chunks[c]) continue;
    for (uint32_t i = 0; i < kChunkSize; ++i)
      if (p.chunks[c]->counts[i])
        ran.push_back({static_cast<uint32_t>((c << kChunkBits) + i), p.chunks[c]->counts[i], p.chunks[c]->ticks[i]});
  }
  std::sort(ran.begin(), ran.end(), [](const Ran& a, const Ran& b) {
    // Equal times fall back to the count and then to the position, which is unique, so the order
    // is fully determined.
    if (a.ticks != b.ticks) return a.ticks > b.ticks;
    if (a.count != b.count) return a.count > b.count;
    return a.pos < b.pos;
  });
  std::FILE* f = p.file;
  p.file = nullptr;
  std::fputs(tailasm::kProfileHeader, f);
  for (const Ran& r : ran) {
    tailasm::ProfileEntry e{r.count, static_cast<double>(r.ticks) / 1e9};
    std::string line = tailasm::ProfileLine(r.pos, e, StatementTextAt(r.pos));
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fclose(f);
  p.chunks.clear();
  p.chunks.shrink_to_fit();
  p.lastChunk = nullptr;
}

}  // namespace tailrun
