// Notification-area icon records (type 71): a table of 51 records of 88
// bytes (structure size, window, icon id, flags, callback message, icon
// handle as 32-bit integers, then a 64-byte zero-terminated tip text), zero
// at start.
#pragma once
#include <cstdint>

namespace tailrun {

struct TrayIconRecord {
  int32_t size = 0;
  int32_t window = 0;
  int32_t id = 0;
  int32_t flags = 0;
  int32_t message = 0;
  int32_t icon = 0;
  char tip[64] = {};
};
static_assert(sizeof(TrayIconRecord) == 88, "a tray-icon record is 88 bytes");

// The record with that index; an index outside 0..50 stops the program. Its
// address is what a library call hands over for a tray-icon argument.
TrayIconRecord& TrayRecordAt(int32_t index);

}  // namespace tailrun
