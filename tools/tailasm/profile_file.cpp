#include "profile_file.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tailasm {

std::string ProfileLine(uint32_t position, const ProfileEntry& e, const std::string& statement) {
  char head[64];
  std::snprintf(head, sizeof head, "0x%08" PRIX32 " %" PRIu64 " %.6f ", position, e.count, e.seconds);
  return head + statement + "\n";
}

bool ParseProfile(const std::string& text, ProfileCounts& out) {
  if (text.rfind("; tailrun profile", 0) != 0) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    const char* p = line.c_str();
    char* end = nullptr;
    unsigned long long pos = std::strtoull(p, &end, 16);
    if (end == p || pos > 0xffffffffULL) return false;
    p = end;
    unsigned long long count = std::strtoull(p, &end, 10);
    if (end == p) return false;
    p = end;
    double seconds = std::strtod(p, &end);
    if (end == p) return false;
    ProfileEntry& e = out[static_cast<uint32_t>(pos)];
    e.count += count;
    e.seconds += seconds;
  }
  return true;
}

}  // namespace tailasm
