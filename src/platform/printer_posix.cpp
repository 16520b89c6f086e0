// The host build has no printer: starting a job fails.
#include "platform/printer.h"

namespace tailrun::platform {

bool PrinterStartJob() { return false; }
bool PrinterWrite(const char*, size_t) { return false; }
void PrinterEndJob() {}

}  // namespace tailrun::platform
