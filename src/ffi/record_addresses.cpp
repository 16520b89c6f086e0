// The addresses of rectangle records and tray-icon records handed to library
// functions: the records live in the object model's fixed tables, so an
// address stays valid for the whole run.
#include "ffi/record_addresses.h"

#include <cstdint>

#include "objects/rect_records.h"
#include "objects/tray_records.h"

namespace tailrun::ffi {

uint32_t RectRecordAddress(int32_t n) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&RectRecordAt(n)));
}

uint32_t TrayIconRecordAddress(int32_t n) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&TrayRecordAt(n)));
}

}  // namespace tailrun::ffi
