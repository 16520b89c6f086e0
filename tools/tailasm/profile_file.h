// The profile file the runtime writes at exit (TAILRUN_PROFILE): a comment
// line, then one line per statement position that ran, the most time first:
//   0x0000002A 1000 0.001234 let v3.0 [v3.0 1 +]
// position, executions, seconds spent in the statement itself (not in the
// statements it calls), and the statement as the disassembler prints it.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace tailasm {

struct ProfileEntry {
  uint64_t count = 0;
  double seconds = 0;
};
using ProfileCounts = std::map<uint32_t, ProfileEntry>;

inline constexpr const char* kProfileHeader =
    "; tailrun profile: code position, executions, seconds in the statement itself, statement\n";

std::string ProfileLine(uint32_t position, const ProfileEntry& e, const std::string& statement);

// Reads the lines of a profile; false when the text is not one.
bool ParseProfile(const std::string& text, ProfileCounts& out);

}  // namespace tailasm
