// Saves what a nested activation of the executor (an event handler run in
// the middle of other program code) disturbs, and puts it back. A handler
// that ends normally leaves the code position and the frame depth as it
// found them; one that an error abandons does not, so Restore puts back the
// code position, the statement start, FrameDepth (and with it the return
// stack, whose live part is the entries below the depth) and the depths of
// the loop, local-jump and branch stacks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/state.h"

namespace tailrun {

class ActivationGuard {
 public:
  ActivationGuard()
      : position_(rt.code.pos),
        statementStart_(rt.statementStart),
        depth_(rt.frames.depth),
        forDepth_(rt.forStack.size()),
        gosubDepth_(rt.gosubDepth),
        selectLevel_(rt.selectLevel) {}
  ActivationGuard(const ActivationGuard&) = delete;
  ActivationGuard& operator=(const ActivationGuard&) = delete;

  // After a normal end: the statement being reported is the interrupted one.
  void RestoreStatement() const { rt.statementStart = statementStart_; }

  // After an error ended the activation.
  void Restore() const {
    rt.code.pos = position_;
    rt.statementStart = statementStart_;
    rt.frames.depth = depth_;
    if (rt.forStack.size() > forDepth_) rt.forStack.resize(forDepth_);
    rt.gosubDepth = gosubDepth_;
    rt.selectLevel = selectLevel_;
  }

 private:
  uint32_t position_;
  uint32_t statementStart_;
  int32_t depth_;
  size_t forDepth_;
  int gosubDepth_;
  int selectLevel_;
};

}  // namespace tailrun
