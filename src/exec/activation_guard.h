// The guard every nested activation started from outside the statement
// stream uses (library callbacks, event handlers): it saves what running a
// body disturbs and puts it back when it goes out of scope, on a normal exit
// and when an error abandons the body alike.
//
//   ActivationGuard guard;      // before writing the frame and entering
//   EnterBody(position, false);
//
// Always restored: the code position, FrameDepth, the start of the
// statement being executed (for the error report) and the return-stack
// entry at FrameDepth that entering overwrites. When an error abandons the
// body (the guard is destroyed while the error unwinds), the body's open
// loops and local jumps are dropped too, so that the interrupted program's
// own loops go on with their own records.
#pragma once
#include <cstdint>
#include <exception>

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
        selectLevel_(rt.selectLevel),
        errors_(std::uncaught_exceptions()) {
    const auto& rs = rt.frames.returnStack;
    if (depth_ >= 0 && static_cast<size_t>(depth_) < rs.size()) {
      returnEntry_ = rs[static_cast<size_t>(depth_)];
      hasReturnEntry_ = true;
    }
  }
  ActivationGuard(const ActivationGuard&) = delete;
  ActivationGuard& operator=(const ActivationGuard&) = delete;

  ~ActivationGuard() {
    rt.code.pos = position_;
    rt.statementStart = statementStart_;
    rt.frames.depth = depth_;
    if (hasReturnEntry_ && static_cast<size_t>(depth_) < rt.frames.returnStack.size())
      rt.frames.returnStack[static_cast<size_t>(depth_)] = returnEntry_;
    if (std::uncaught_exceptions() > errors_) {
      if (rt.forStack.size() > forDepth_) rt.forStack.resize(forDepth_);
      rt.gosubDepth = gosubDepth_;
      rt.selectLevel = selectLevel_;
    }
  }

 private:
  uint32_t position_;
  uint32_t statementStart_;
  int32_t depth_;
  size_t forDepth_;
  int gosubDepth_;
  int selectLevel_;
  int errors_;
  int32_t returnEntry_ = 0;
  bool hasReturnEntry_ = false;
};

}  // namespace tailrun
