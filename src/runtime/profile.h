// The statement profile (TAILRUN_PROFILE=FILE): executions and time per
// statement position, written at exit sorted by time, in the format of
// tools/tailasm/profile_file.h; `tailasm dump PROG --profile FILE` shows the
// counts beside the statements. A statement's time runs from its start to
// the start of the next statement executed, so it is the statement's own
// time: a call's body is counted at the body's statements.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun {

// Starts counting for an image of imageSize bytes, to be written to path.
void ProfileStart(const std::string& path, uint32_t imageSize);
void ProfileStatement(uint32_t position);
// Writes the file (once); the last statement's time ends now.
void ProfileFinish();
bool ProfileActive();

}  // namespace tailrun
