// Rectangle records (type 68): field selectors 0 to 3 in both directions.
#include "objects/rect_records.h"

#include "expr/evaluator.h"
#include "objects/object_model.h"

namespace tailrun {

namespace {
RectRecord gRectTable[kObjectTableSize];


// The table is static, so records must be zeroed here for a fresh start.
void ResetRects() {
  for (RectRecord& r : gRectTable) r = RectRecord{};
}
}  // namespace

extern const ObjectFamilyHooks kRectRecordHooks{.reset = ResetRects};

RectRecord& RectRecordAt(int32_t index) { return gRectTable[CheckTableIndex(kObjRect, index)]; }

namespace {
// A field of the record: written rounded (the operand first), or read.
void WriteField(const SelectorCall& c, int32_t RectRecord::*field) {
  int32_t v = ArgRounded();
  RectRecordAt(c.index).*field = v;
}
void ReadField(const SelectorCall& c, Eval& e, int32_t RectRecord::*field) { e.PushNum(RectRecordAt(c.index).*field); }
}  // namespace

void RectWriteLeft(const SelectorCall& c) { WriteField(c, &RectRecord::left); }
void RectWriteTop(const SelectorCall& c) { WriteField(c, &RectRecord::top); }
void RectWriteRight(const SelectorCall& c) { WriteField(c, &RectRecord::right); }
void RectWriteBottom(const SelectorCall& c) { WriteField(c, &RectRecord::bottom); }
void RectReadLeft(const SelectorCall& c, Eval& e) { ReadField(c, e, &RectRecord::left); }
void RectReadTop(const SelectorCall& c, Eval& e) { ReadField(c, e, &RectRecord::top); }
void RectReadRight(const SelectorCall& c, Eval& e) { ReadField(c, e, &RectRecord::right); }
void RectReadBottom(const SelectorCall& c, Eval& e) { ReadField(c, e, &RectRecord::bottom); }

}  // namespace tailrun
