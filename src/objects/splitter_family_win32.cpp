// Splitters (type 79): windowless toolkit splitters with the OnMoved
// handler slot; Tag = index. The moved event is connected when assigned.
#include <memory>

#include "expr/evaluator.h"
#include "objects/control_selectors.h"
#include "objects/object_model.h"
#include "toolkit/splitter.h"

namespace tailrun {

namespace {

class TSplitters : public ControlWrapper<TSplitter> {
 public:
  uint8_t beveledByte = 0;  // Beveled as written
};

TSplitters& SplitterAt(int32_t index) { return InstanceAt<TSplitters>(kObjSplitter, index); }

std::unique_ptr<ObjectInstance> CreateSplitter(int32_t index) {
  auto s = std::make_unique<TSplitters>();
  s->Tag = index;
  return s;
}

}  // namespace

extern const ObjectFamilyHooks kSplitterHooks{.create = CreateSplitter};

void SplitterWriteBeveled(const SelectorCall& c) {
  TSplitters& s = SplitterAt(c.index);
  s.beveledByte = ArgRoundedBoolean();
  s.SetBeveled(s.beveledByte != 0);
}
void SplitterWriteMinSize(const SelectorCall& c) { SplitterAt(c.index).MinSize = ArgRounded(); }

void SplitterReadBeveled(const SelectorCall& c, Eval& e) {
  TSplitters& s = SplitterAt(c.index);
  e.PushNum(RoundedBooleanRead(s.Beveled(), s.beveledByte));
}
void SplitterReadMinSize(const SelectorCall& c, Eval& e) { e.PushNum(SplitterAt(c.index).MinSize); }

}  // namespace tailrun
