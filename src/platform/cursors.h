// The application's mouse cursors: a table from cursor numbers to cursor
// handles (0 the default cursor, negative numbers the standard shapes, the
// program's own numbers for the cursors it installs) and the cursor number
// that is in force for the whole application.
#pragma once
#include <cstdint>

namespace tailrun::platform {

// Makes the cursor number the application-wide cursor (0: the default).
void SetScreenCursor(int16_t number);
int16_t ScreenCursor();

// Installs a cursor handle under a number.
void SetCursorImage(int32_t number, intptr_t handle);
// The handle under a number; the default cursor's for an unknown number.
intptr_t CursorHandle(int32_t number);

}  // namespace tailrun::platform
