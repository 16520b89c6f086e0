// The rectangle table and the tray-icon records belong to the object model,
// which this build does not have yet: until their tables are linked in, a
// library argument of either kind stops the program with a runtime error
// naming the record kind. Replace these two bodies with the tables' own
// address helpers.
#include "ffi/record_addresses.h"

#include <string>

#include "runtime/errors.h"

namespace tailrun::ffi {

uint32_t RectRecordAddress(int32_t n) {
  RaiseUnsupported("rectangle records (type 68, record " + std::to_string(n) +
                   ") are not available in this build");
}

uint32_t TrayIconRecordAddress(int32_t n) {
  RaiseUnsupported("tray-icon records (type 71, record " + std::to_string(n) +
                   ") are not available in this build");
}

}  // namespace tailrun::ffi
