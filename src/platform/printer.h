// The default printer as a text file: a print job that receives text and is
// sent when it is closed.
#pragma once
#include <cstddef>

namespace tailrun::platform {

// Starts a job on the default printer; false when there is no usable printer.
bool PrinterStartJob();
// Appends text to the job; false when the printer refused it.
bool PrinterWrite(const char* data, size_t size);
// Ends the job, which sends it.
void PrinterEndJob();

}  // namespace tailrun::platform
