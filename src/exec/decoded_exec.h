// The decoded form of statements. Each statement is decoded at its first
// execution (per position: a jump into the middle of what another path
// decoded decodes from there, as the byte reading would read from there)
// into a record with its operands read, its expressions decoded and its
// successors linked once they are known. Statements without a decoded form
// (and rows added to the statement table later) run through the handler of
// their row, exactly as the byte loop calls it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tailrun {

// True unless the environment variable TAILRUN_DECODE is "0" (read once) or
// SetDecodedPath chose otherwise.
bool DecodedPathEnabled();
void SetDecodedPath(bool enabled);

// The statement loop on the decoded form, from the current code position
// until a statement ends the activation or the stream ends.
void RunDecodedStatements();

// Runs the body that starts at the current position on the decoded form
// (exec/decoded_call.h enters it); `first` keeps the body's first statement
// record from one call to the next.
void RunDecodedBody(void*& first);

// What has been decoded so far (statements, expression instructions).
struct DecodedStats {
  size_t statements = 0;
  size_t instructions = 0;
};
DecodedStats DecodedStatistics();

}  // namespace tailrun
