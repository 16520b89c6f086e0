// What the picture families (images, paint boxes, bitmaps, image lists)
// share: the bitmap objects, picture loading with its errors, resources,
// and (from the control families' operands) the container operand of a
// control's Parent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "objects/control_operands.h"
#include "toolkit/controls.h"
#include "toolkit/graphics.h"

namespace tailrun {

// The bitmap object with that index (type 66); an index outside the list
// stops the program.
TBitmap& BitmapObjectAt(int32_t index);

// Loads a bitmap or icon file; a file that cannot be opened or holds no
// valid picture stops the program with the error naming it.
void LoadBitmapFile(TBitmap& bitmap, const std::string& path);
void LoadIconFile(TIcon& icon, const std::string& path);
// The bytes of embedded resource `number` (the code position stays).
std::vector<uint8_t> ResourceBytes(uint8_t number);
// Loads embedded resource `number` into an icon; a resource that holds no
// icon stops the program with the error naming it, the icon left as it was.
void LoadIconResource(TIcon& icon, uint8_t number);
[[noreturn]] void RaiseInvalidPicture(const std::string& what);

}  // namespace tailrun
