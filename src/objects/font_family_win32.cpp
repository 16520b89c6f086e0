// Font objects (type 34): a toolkit font each, and the one font interface
// that the font sub-selectors of every control type reach.
#include <memory>

#include "objects/font_family.h"
#include "objects/font_selectors.h"
#include "objects/object_model.h"

namespace tailrun {

namespace {

struct FontObject : ObjectInstance {
  TFont font;
};

std::unique_ptr<ObjectInstance> MakeFontObject(int32_t) { return std::make_unique<FontObject>(); }

}  // namespace

extern const ObjectFamilyHooks kFontHooks{
    .create = MakeFontObject, .fontWrite = WriteFontSelector, .fontRead = ReadFontSelector};

TFont& FontObjectAt(int32_t index) { return InstanceAt<FontObject>(kObjFont, index).font; }

TFont* ReadFontOperand() {
  ObjectRef r = ReadObjectOperand();
  if (r.type != kObjFont) {
    ObjectLookup(r.type, r.index);  // an operand outside its list stops the program
    return nullptr;
  }
  return &FontObjectAt(r.index);
}

void FontWriteSelector(const SelectorCall& c) { WriteFontSelector(FontObjectAt(c.index), c.selector); }
void FontReadSelector(const SelectorCall& c, Eval& e) { ReadFontSelector(FontObjectAt(c.index), c.selector, e); }

}  // namespace tailrun
