// Event dispatch on the host: handlers found through the families' lookups,
// their arguments in the next frame, in/out values, the guard flags, the
// interrupted program's state after a handler that fails, and the report
// of the error it raised.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../tools/tailasm/assembler.h"
#include "events/dispatchers.h"
#include "events/event_registers.h"
#include "exec/executor.h"
#include "exec/frames.h"
#include "ffi/callbacks.h"
#include "runtime/image_loader.h"
#include "runtime/state.h"
#include "runtime/trace.h"

namespace tailrun::test {
namespace {


// A component of an imaginary family: the lookup knows its handler.
struct FakeControl : TComponent {
  int32_t handler = 0;
};
struct OtherControl : TComponent {};

EventKind gAsked{};
int32_t FakeLookup(TComponent* sender, EventKind event, int32_t& index) {
  auto* c = dynamic_cast<FakeControl*>(sender);
  if (!c) return 0;
  gAsked = event;
  index = c->Tag;
  return c->handler;
}

// Assembles the program, runs its main block and lists the subroutine
// addresses in image order.
std::vector<int32_t> Load(const std::string& source) {
  std::vector<uint8_t> image = tailasm::AssembleText(source, "events_test.tasm", ".");
  InitRuntime();
  rt.code.Assign(image);
  std::vector<int32_t> subs;
  for (uint32_t p = 0; p + 5 <= image.size() && image[p] == 10;) {
    uint32_t len;
    std::memcpy(&len, image.data() + p + 1, 4);
    subs.push_back(static_cast<int32_t>(p + 1));
    p += 1 + len;
  }
  IndexProgramImage();
  StatementExecutor();
  return subs;
}

double Var(int type, int n) { return rt.storage.LoadNumScalar(type, n); }

const char* kProgram = R"(
.sub click              ; records its sender and sets v3.0 = 1
  let 3 0 (1)
  end_sub
.endsub
.sub fails              ; fails inside a loop inside a call
  let 3 0 (7)
  call inner ()
  let 3 0 (8)
  end_sub
.endsub
.sub inner
  for 1 3 1 1 3 1 done
  let 7 1 (1 / v7.2)
  next done
done:
  end_sub
.endsub
.sub close_keep         ; keeps the form open
  let_param 7 0 (0)
  end_sub
.endsub
.sub close_free         ; frees the form
  let_param 7 0 (2.4)
  end_sub
.endsub
.sub mouse              ; v7.1 = x * 1000 + shift code
  let 7 1 (p7.1 * 1000 + p7.3)
  end_sub
.endsub
.sub measure            ; numeric parameter 1 (an in/out value) := 30
  let_param 7 1 (30)
  end_sub
.endsub
.sub draw_item          ; v7.1 = index * 100 + selected flag, v3.1 = right edge of rectangle R2
  let 7 1 (p7.0 * 100 + p7.1)
  let 3 1 ([param 68 2 Right])
  end_sub
.endsub
.sub close_other        ; leaves a number that names no close action
  let_param 7 0 (5)
  end_sub
.endsub
.main
dim 0 1 3 0
dim 0 1 3 1
dim 0 1 7 1
dim 0 1 7 2
)";

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    subs = Load(kProgram);
    RegisterHandlerLookup(32, FakeLookup);
    RegisterHandlerLookup(30, FakeLookup);
    button.Tag = 4;
  }
  void TearDown() override {
    RegisterHandlerLookup(32, nullptr);
    RegisterHandlerLookup(30, nullptr);
  }
  std::vector<int32_t> subs;
  FakeControl button;
};

TEST_F(Events, ClickRunsTheHandlerWithTheSenderInTheNextFrame) {
  DispatchClick(&button);  // no handler yet: nothing runs
  EXPECT_EQ(Var(3, 0), 0);
  button.handler = subs[0];
  const uint32_t pos = rt.code.pos;
  DispatchClick(&button);
  EXPECT_EQ(Var(3, 0), 1);
  EXPECT_EQ(gAsked, EventKind::Click);
  // The sender went into slot 0 of frame 0 (the frame the handler ran in);
  // types 32 and 30 both recognise the fake control, so the handler ran
  // twice and the form branch came last.
  EXPECT_EQ(RefSlotOf(0, 0).kind, 30);
  EXPECT_EQ(RefSlotOf(0, 0).index, 4);
  EXPECT_EQ(rt.code.pos, pos);
  EXPECT_EQ(rt.frames.depth, 0);
  OtherControl other;
  rt.storage.StoreNumScalar(3, 0, 0);
  DispatchClick(&other);
  EXPECT_EQ(Var(3, 0), 0);
}

TEST_F(Events, TracedEventsNameTheObjectTheEventAndTheHandler) {
  const std::string path = ::testing::TempDir() + "tailrun_events_trace.txt";
  setenv("TAILRUN_TRACE", ("events:" + path).c_str(), 1);
  StartTraceAndProfile();
  button.handler = subs[0];
  DispatchClick(&button);  // types 32 and 30 both answer: two runs
  FinishTraceAndProfile();
  unsetenv("TAILRUN_TRACE");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  char want[128];
  std::snprintf(want, sizeof want, "event button 4.OnClick -> 0x%08X\nevent form 4.OnClick -> 0x%08X\n",
                static_cast<unsigned>(subs[0]), static_cast<unsigned>(subs[0]));
  EXPECT_EQ(text.str(), want);
  std::remove(path.c_str());
}

TEST_F(Events, HandlerFailingInsideACallLeavesTheInterruptedCodeAsItWas) {
  button.handler = subs[1];
  // The program is inside two calls and one loop when the event arrives.
  rt.frames.depth = 2;
  rt.frames.returnStack.assign(8, 0);
  rt.frames.returnStack[0] = 11;
  rt.frames.returnStack[1] = 22;
  rt.forStack.push_back(ForRecord{});
  rt.gosubDepth = 1;
  const uint32_t pos = rt.code.pos, start = 5;
  rt.statementStart = start;
  DispatchClick(&button);  // the division by zero ends both handlers silently
  EXPECT_EQ(Var(3, 0), 7);
  EXPECT_EQ(rt.code.pos, pos);
  EXPECT_EQ(rt.statementStart, start);
  EXPECT_EQ(rt.frames.depth, 2);
  EXPECT_EQ(rt.frames.returnStack[0], 11);
  EXPECT_EQ(rt.frames.returnStack[1], 22);
  EXPECT_EQ(rt.forStack.size(), 1u);
  EXPECT_EQ(rt.gosubDepth, 1);
  // The interrupted code goes on: a handler that ends normally runs in
  // frame 2 and leaves the state alone too.
  button.handler = subs[0];
  DispatchClick(&button);
  EXPECT_EQ(Var(3, 0), 1);
  EXPECT_EQ(rt.frames.depth, 2);
  EXPECT_EQ(RefSlotOf(2, 0).index, 4);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// A failing handler on every path that discards its error: each error is
// told, in the trace right after the statement that raised it and with
// TAILRUN_ERRORS=1 on standard error, naming the handler and its position,
// the error's kind and message and the failing statement; the dispatcher
// goes on and the program's state is back.
TEST_F(Events, ADiscardedErrorIsReportedWithItsHandlerAndTheFailingStatement) {
  const std::string path = ::testing::TempDir() + "tailrun_discarded_" + std::to_string(getpid()) + ".txt";
  const int32_t fails = subs[1];
  button.handler = fails;
  TCloseAction action = caHide;
  const int32_t args[] = {1, 2};
  struct Case {
    const char* what;
    std::function<void()> fire;
    std::vector<std::string> handlers;  // the handlers the errors name, in order
  };
  const Case cases[] = {
      {"click, both types", [&] { DispatchClick(&button); }, {"button 4.OnClick", "form 4.OnClick"}},
      {"close, an in/out value", [&] { DispatchClose(&button, action); }, {"form 4.OnClose"}},
      {"message hook", [&] { MessageHook(fails, 1, 15, 0, 0); }, {"message 15"}},
      {"callback, the loop ends", [&] {
         ffi::gCallbacks.positions[2] = {fails, fails};
         EXPECT_EQ(ffi::CallbackEntry2(args[0], args[1]), 0);
       }, {"callback 2"}},
  };
  setenv("TAILRUN_TRACE", path.c_str(), 1);
  setenv("TAILRUN_ERRORS", "1", 1);
  for (const Case& c : cases) {
    StartTraceAndProfile();
    const uint32_t pos = rt.code.pos;
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(c.fire()) << c.what;
    const std::string shown = ::testing::internal::GetCapturedStderr();
    FinishTraceAndProfile();
    EXPECT_EQ(rt.code.pos, pos) << c.what;
    EXPECT_EQ(rt.frames.depth, 0) << c.what;
    // The statement that raised the error is the division in inner's loop.
    std::vector<std::string> errors, failing;
    std::string previous;
    for (const std::string& line : Lines(ReadFile(path))) {
      if (line.rfind("error ", 0) == 0) {
        errors.push_back(line);
        failing.push_back(previous);
      }
      previous = line;
    }
    ASSERT_EQ(errors.size(), c.handlers.size()) << c.what;
    std::string wantShown;
    for (size_t i = 0; i < errors.size(); ++i) {
      EXPECT_NE(failing[i].find(" let 7 1 [1 v7.2 div]"), std::string::npos) << c.what << ": " << failing[i];
      const std::string want = "error in " + c.handlers[i] + " -> " + Hex(static_cast<uint32_t>(fails)) +
                               ": EZeroDivide: Floating point division by zero at code position " +
                               failing[i].substr(0, 10);
      EXPECT_EQ(errors[i], want) << c.what;
      wantShown += "tailrun: " + want + "\n";
    }
    EXPECT_EQ(shown, wantShown) << c.what;
  }
  EXPECT_EQ(action, caHide);  // not read back after an error
  EXPECT_FALSE(ClosingFlag);
  unsetenv("TAILRUN_TRACE");
  unsetenv("TAILRUN_ERRORS");
  std::remove(path.c_str());
  ffi::gCallbacks.Reset();
}

// Without TAILRUN_ERRORS nothing is shown. In a windowed program (a box on
// Windows, standard error here) an error is shown once for each handler and
// failing statement, however often it comes back.
TEST_F(Events, DiscardedErrorsAreShownOnlyWhenAskedAndBoxedOnce) {
  button.handler = subs[1];
  ::testing::internal::CaptureStderr();
  StartTraceAndProfile();
  DispatchClick(&button);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  setenv("TAILRUN_ERRORS", "1", 1);
  StartTraceAndProfile();
  unsetenv("TAILRUN_ERRORS");
  rt.isConsole = false;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) DispatchClick(&button);  // six errors, all of one handler and statement
  MessageHook(subs[1], 0, 2, 0, 0);
  const std::vector<std::string> shown = Lines(::testing::internal::GetCapturedStderr());
  rt.isConsole = true;
  FinishTraceAndProfile();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("tailrun: error in button 4.OnClick -> ", 0), 0u) << shown[0];
}

TEST_F(Events, CloseActionIsReadBackAndFreeSetsTheClosingFlag) {
  TCloseAction action = caHide;
  button.handler = 0;
  DispatchClose(&button, action);  // no close handler: the flag is set
  EXPECT_TRUE(ClosingFlag);
  EXPECT_EQ(action, caHide);
  ClosingFlag = false;
  button.handler = subs[3];
  DispatchClose(&button, action);
  EXPECT_EQ(action, caNone);
  EXPECT_FALSE(ClosingFlag);
  button.handler = subs[4];
  action = caHide;
  DispatchClose(&button, action);
  EXPECT_EQ(action, caFree);  // Round(2.4) = 2
  EXPECT_TRUE(ClosingFlag);
  ClosingFlag = false;
  button.handler = subs[8];
  action = caHide;
  DispatchClose(&button, action);
  EXPECT_EQ(action, caHide);  // 5 names no action: the proposed one stays
  EXPECT_FALSE(ClosingFlag);
  ClosingFlag = true;
  // The next form resize is skipped and clears the flag.
  button.handler = subs[0];
  DispatchResize(&button);
  EXPECT_EQ(Var(3, 0), 0);
  EXPECT_FALSE(ClosingFlag);
  DispatchResize(&button);
  EXPECT_EQ(Var(3, 0), 1);
}

TEST_F(Events, MouseArgumentsShiftCodeAndGuard) {
  button.handler = subs[5];
  DispatchMouseDown(&button, mbLeft, ssShift | ssCtrl | ssLeft, 12, 30);
  EXPECT_EQ(Var(7, 1), 12 * 1000 + 257);
  EXPECT_EQ(RefSlotOf(0, 4).kind, 30);
  MouseGuard = true;
  DispatchMouseDown(&button, mbLeft, 0, 40, 50);
  EXPECT_EQ(Var(7, 1), 12 * 1000 + 257);  // dropped
  DispatchMouseMove(&button, 0, 41, 51);
  EXPECT_EQ(LastMouseX, 41);  // the position still follows the mouse
  EXPECT_EQ(LastMouseY, 51);
  MouseGuard = false;
  DispatchMouseUp(&button, mbRight, ssAlt, 3, 4);
  EXPECT_EQ(Var(7, 1), 3 * 1000 + 16);
  EXPECT_EQ(NumericSlot(0, 0), 1);  // the right button
  EXPECT_EQ(LastMouseX, 3);
}

TEST_F(Events, InOutValuesAndTheEventRectangle) {
  RegisterHandlerLookup(39, FakeLookup);
  RegisterHandlerLookup(42, FakeLookup);
  RegisterHandlerLookup(54, FakeLookup);
  button.handler = subs[6];
  int height = 13;
  DispatchMeasureItem(&button, 2, height);  // list box and combo box branches
  EXPECT_EQ(height, 30);
  EXPECT_EQ(NumericSlot(0, 0), 2);
  // The combo-box branch does nothing while MeasureBusy is set.
  height = 13;
  MeasureBusy = true;
  RegisterHandlerLookup(39, nullptr);
  DispatchMeasureItem(&button, 2, height);
  EXPECT_EQ(height, 13);
  MeasureBusy = false;
  int position = 4;
  DispatchScroll(&button, scTrack, position);
  EXPECT_EQ(position, 30);  // the scroll position is parameter 1 as well
  EXPECT_EQ(NumericSlot(0, 0), scTrack);
  button.handler = subs[7];
  DispatchDrawItem(&button, 3, TRect{1, 2, 77, 40}, true);
  EXPECT_EQ(Var(7, 1), 300);  // drawn selected: 0
  EXPECT_EQ(Var(3, 1), 77);   // the rectangle arrived in record 50
  EXPECT_EQ(RefSlotOf(0, 2).kind, 68);
  EXPECT_EQ(RefSlotOf(0, 2).index, 50);
  RegisterHandlerLookup(42, nullptr);
  RegisterHandlerLookup(54, nullptr);
}

TEST(ShiftCodes, ModifiersOnly) {
  EXPECT_EQ(ShiftCode(0), 0);
  EXPECT_EQ(ShiftCode(ssShift), 256);
  EXPECT_EQ(ShiftCode(ssAlt), 16);
  EXPECT_EQ(ShiftCode(ssCtrl), 1);
  EXPECT_EQ(ShiftCode(ssLeft | ssRight | ssMiddle | ssDouble), 0);
}

}  // namespace
}  // namespace tailrun::test
