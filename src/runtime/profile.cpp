#include "runtime/profile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "runtime/state.h"
#include "runtime/trace_text.h"
#include "tailasm/profile_file.h"

namespace tailrun {
namespace {

using Clock = std::chrono::steady_clock;

struct Profile {
  bool active = false;
  std::FILE* file = nullptr;  // opened at the start: a relative path is not moved by chdir
  std::vector<uint64_t> counts;  // by code position
  std::vector<int64_t> ticks;    // nanoseconds, by code position
  uint32_t last = 0;
  bool running = false;
  Clock::time_point since;
};
Profile gProfile;

void CloseLastStatement(Clock::time_point now) {
  Profile& p = gProfile;
  if (p.running) p.ticks[p.last] += std::chrono::duration_cast<std::chrono::nanoseconds>(now - p.since).count();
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
  p.counts.assign(imageSize, 0);
  p.ticks.assign(imageSize, 0);
}

bool ProfileActive() { return gProfile.active; }

void ProfileStatement(uint32_t position) {
  Profile& p = gProfile;
  if (!p.active || position >= p.counts.size()) return;
  Clock::time_point now = Clock::now();
  CloseLastStatement(now);
  ++p.counts[position];
  p.last = position;
  p.running = true;
  p.since = Clock::now();  // the profiler's own time is left out
}

void ProfileFinish() {
  Profile& p = gProfile;
  if (!p.active) return;
  p.active = false;
  CloseLastStatement(Clock::now());
  p.running = false;
  std::vector<uint32_t> ran;
  for (uint32_t i = 0; i < p.counts.size(); ++i)
    if (p.counts[i]) ran.push_back(i);
  std::sort(ran.begin(), ran.end(), [&](uint32_t a, uint32_t b) {
    if (p.ticks[a] != p.ticks[b]) return p.ticks[a] > p.ticks[b];
    if (p.counts[a] != p.counts[b]) return p.counts[a] > p.counts[b];
    return a < b;
  });
  std::FILE* f = p.file;
  p.file = nullptr;
  std::fputs(tailasm::kProfileHeader, f);
  for (uint32_t pos : ran) {
    tailasm::ProfileEntry e{p.counts[pos], static_cast<double>(p.ticks[pos]) / 1e9};
    std::string line = tailasm::ProfileLine(pos, e, StatementTextAt(pos));
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fclose(f);
  p.counts = {};
  p.ticks = {};
}

}  // namespace tailrun
