// The addresses of the fixed records that library calls take by reference:
// rectangle records (object type 68) and tray-icon records (object type 71).
#pragma once
#include <cstdint>

namespace tailrun::ffi {

inline constexpr uint8_t kRectRecordKind = 68;
inline constexpr uint8_t kTrayIconRecordKind = 71;

// The address of record n of its table. A number outside the table, or a
// table this build does not have, raises a runtime error naming it.
uint32_t RectRecordAddress(int32_t n);
uint32_t TrayIconRecordAddress(int32_t n);

}  // namespace tailrun::ffi
