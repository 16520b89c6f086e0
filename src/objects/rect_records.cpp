// Rectangle records (type 68): field selectors 0 to 3 in both directions.
#include "objects/rect_records.h"

#include "expr/evaluator.h"
#include "objects/object_model.h"

namespace tailrun {

namespace {
RectRecord gRectTable[kObjectTableSize];

// Returns a reference so that reading and writing share one mapping. Any selector above 2 means
// bottom.
int32_t& Field(RectRecord& r, uint8_t selector) {
  switch (selector) {
    case 0: return r.left;
    case 1: return r.top;
    case 2: return r.right;
    default: return r.bottom;
  }
}

// The table is static, so records must be zeroed here for a fresh start.
void ResetRects() {
  for (RectRecord& r : gRectTable) r = RectRecord{};
}
}  // namespace

extern const ObjectFamilyHooks kRectRecordHooks{.reset = ResetRects};

RectRecord& RectRecordAt(int32_t index) { return gRectTable[CheckTableIndex(kObjRect, index)]; }

void RectWriteField(const SelectorCall& c) {
  // The value is evaluated before the index is checked in RectRecordAt.
  int32_t v = ArgRounded();
  Field(RectRecordAt(c.index), c.selector) = v;
}

void RectReadField(const SelectorCall& c, Eval& e) { e.PushNum(Field(RectRecordAt(c.index), c.selector)); }

}  // namespace tailrun
