// Font objects (type 34): a toolkit font each. The meanings of their rows
// (objects/font_selectors.h) are also the font sub-selectors of every type
// with a font.
#include <memory>

#include "objects/font_family.h"
#include "objects/object_model.h"
#include "toolkit/graphics.h"

namespace tailrun {

namespace {

struct FontObject : ObjectInstance {
  TFont font;
};

std::unique_ptr<ObjectInstance> MakeFontObject(int32_t) { return std::make_unique<FontObject>(); }

TFont* FontOfObject(int32_t index);

}  // namespace

extern const ObjectFamilyHooks kFontHooks{.create = MakeFontObject, .fontOf = FontOfObject};

TFont& FontObjectAt(int32_t index) { return InstanceAt<FontObject>(kObjFont, index).font; }

namespace {
TFont* FontOfObject(int32_t index) { return &FontObjectAt(index); }
}  // namespace

TFont* ReadFontOperand() {
  ObjectRef r = ReadObjectOperand();
  if (r.type != kObjFont) {
    ObjectLookup(r.type, r.index);  // an operand outside its list stops the program
    return nullptr;
  }
  return &FontObjectAt(r.index);
}

}  // namespace tailrun
