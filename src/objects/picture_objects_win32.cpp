#include "objects/picture_objects.h"

#include <cstdio>

#include "exec/resources.h"
#include "objects/form_family.h"
#include "objects/object_model.h"
#include "runtime/errors.h"
#include "toolkit/forms.h"

namespace tailrun {

namespace {
bool Readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}
}  // namespace

void RaiseInvalidPicture(const std::string& what) { RaiseError(ErrorKind::InvalidGraphic, what + " is not valid"); }

void LoadBitmapFile(TBitmap& bitmap, const std::string& path) {
  if (!Readable(path)) RaiseInOut(2, "Cannot open file \"" + path + "\"");
  if (!bitmap.LoadFromFile(path)) RaiseInvalidPicture("Bitmap image");
}

void LoadIconFile(TIcon& icon, const std::string& path) {
  if (!Readable(path)) RaiseInOut(2, "Cannot open file \"" + path + "\"");
  if (!icon.LoadFromFile(path)) RaiseInvalidPicture("Icon image");
}

std::vector<uint8_t> ResourceBytes(uint8_t number) { return CopyResourceAt(ResourcePosition(number)); }

void LoadIconResource(TIcon& icon, uint8_t number) {
  if (!icon.LoadFromMemory(ResourceBytes(number))) RaiseInvalidPicture("Icon image");
}

}  // namespace tailrun
