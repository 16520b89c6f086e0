// Where the trace's lines go. Standard error and an events-only trace take
// every line as it comes. A statement trace into a file gathers its lines in
// memory and writes them out at each event and error, whenever 64 KiB have
// gathered, and at least every 100 ms (a thread of its own wakes for that),
// so that the trace of a program that hangs or is killed ends at the
// statement it was running.
#pragma once
#include <string>
#include <string_view>

namespace tailrun {

// Opens the trace: path empty for standard error. lineByLine writes every
// line at once. Returns false (after saying so on standard error) when the
// file cannot be written.
bool OpenTraceWriter(const std::string& path, bool lineByLine);

// One line: head, tail and a line end.
void WriteTraceLine(std::string_view head, std::string_view tail);
// Writes out what has gathered.
void FlushTraceWriter();
// Writes out the rest and closes the file; the writer can be opened again.
void CloseTraceWriter();

}  // namespace tailrun
