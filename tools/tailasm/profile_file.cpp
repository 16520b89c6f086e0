/*
 * Formats one profile line and reads profile text back into counts keyed by position; the
 * statement text at a line's end is written but ignored on reading.
 */
#include "profile_file.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace tailasm {

std::string ProfileLine(uint32_t position, const ProfileEntry& e, const std::string& statement) {
  char head[64];
  std::snprintf(head, sizeof head, "0x%08" PRIX32 " %" PRIu64 " %.6f ", position, e.count, e.seconds);
  return head + statement + "\n";
}

bool ParseProfile(const std::string& text, ProfileCounts& out) {
  if (text.rfind("; tailrun profile", 0) != 0) return false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == ';' || line == "\r") continue;
    const char* p = line.c_str();
    char* stop = nullptr;
    unsigned long long pos = std::strtoull(p, &stop, 16);
    if (stop == p || pos > 0xffffffffULL) return false;
    p = stop;
    unsigned long long count = std::strtoull(p, &stop, 10);
    if (stop == p) return false;
    p = stop;
    double seconds = std::strtod(p, &stop);
    if (stop == p) return false;
    // Adds rather than assigns, so a repeated position, or a second profile read into the same
    // map, is summed. Rows read before a failing line stay in out.
    ProfileEntry& e = out[static_cast<uint32_t>(pos)];
    e.count += count;
    e.seconds += seconds;
  }
  return true;
}

}  // namespace tailasm
