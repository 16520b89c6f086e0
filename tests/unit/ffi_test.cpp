// Library calls and callbacks in the host build: calls raise the error that
// names the library, the cache and the statements around it work, and the
// callback loop runs its subroutines and puts the interrupted program's
// state back when one of them fails. The calls themselves are tested under
// Wine (tests/programs/library_*.tasm).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../tools/tailasm/assembler.h"
#include "exec/executor.h"
#include "ffi/callbacks.h"
#include "ffi/library_calls.h"
#include "runtime/errors.h"
#include "runtime/image_loader.h"
#include "runtime/state.h"

namespace tailrun {
namespace {

// Assembles the text into a fresh runtime, indexed, positioned at the main
// block.
void LoadText(const std::string& text) {
  InitRuntime();
  rt.code.Assign(tailasm::AssembleText(text, "t.tasm", ""));
  IndexProgramImage();
}

// Runs the main block; returns the message of the error that ended it, or
// "" when it ran through.
std::string RunMain() {
  try {
    StatementExecutor();
  } catch (const RuntimeError& e) {
    return std::string(ErrorKindName(e.kind())) + ": " + e.message();
  }
  return "";
}

// The code addresses of the subroutine blocks at the start of the image.
std::vector<int32_t> SubAddresses() {
  std::vector<int32_t> out;
  const std::vector<uint8_t>& b = rt.code.bytes;
  size_t p = 0;
  while (p + 5 <= b.size() && b[p] == 10) {
    uint32_t len = b[p + 1] | b[p + 2] << 8 | b[p + 3] << 16 | static_cast<uint32_t>(b[p + 4]) << 24;
    out.push_back(static_cast<int32_t>(p + 1));
    p += 1 + len;
  }
  return out;
}

double Int(int n) { return rt.storage.LoadNumScalar(kInt32, static_cast<int16_t>(n)); }

TEST(LibraryCalls, HostBuildNamesTheLibrary) {
  const char* programs[] = {
      "library_proc \"user32.dll\" \"MessageBeep\" 1 (k3 0)",
      "library_call \"user32.dll\" \"MessageBeep\" 1 3 (k3 0)",
      "dim 0 1 3 0\nlet 3 0 [calllib 3 \"user32.dll\" \"MessageBeep\" 1 3 (k3 0)]",
  };
  for (const char* p : programs) {
    SCOPED_TRACE(p);
    LoadText(std::string(p) + "\nend_sub\n");
    EXPECT_EQ(RunMain(),
              "EUnsupported: library USER32.DLL cannot be called: library calls need the Windows build");
    // Nothing entered the cache.
    EXPECT_TRUE(ffi::gLibraries.names.empty());
  }
}

TEST(LibraryCalls, CallbackAddressNeedsWindowsUnlessTheCountIsAboveSix) {
  LoadText(".sub s\n end_sub\n.endsub\ndim 0 1 3 0\nlet 3 0 [fn callback_address s 7]\n"
           "let 3 0 [fn callback_address s 2]\nend_sub\n");
  EXPECT_EQ(RunMain(), "EUnsupported: callback entry points for libraries need the Windows build");
  for (const auto& list : ffi::gCallbacks.positions) EXPECT_TRUE(list.empty());
}

TEST(LibraryCalls, HandleAndForgetReadTheCacheUpperCased) {
  LoadText("dim 0 1 3 0\ndim 0 1 3 1\ndim 0 1 3 2\n"
           "let 3 0 [fn library_handle \"some.dll\"]\n"
           "free_library \"Some.Dll\"\n"
           "let 3 1 [fn library_handle \"failed.dll\"]\n"
           "free_library \"never.dll\"\n"
           "let 3 2 [fn library_handle \"some.dll\"]\nend_sub\n");
  // A loaded library and a cached failed load, as the first calls leave them.
  ffi::gLibraries.names = {"SOME.DLL", "FAILED.DLL"};
  ffi::gLibraries.handles = {0x7654321, 0};
  // The handle is read before the statement that forgets it.
  ASSERT_EQ(RunMain(), "");
  EXPECT_EQ(Int(0), 0x7654321);
  EXPECT_EQ(Int(1), 0);
  EXPECT_EQ(Int(2), 0);
  EXPECT_EQ(ffi::gLibraries.names, std::vector<std::string>{"FAILED.DLL"});
  EXPECT_EQ(ffi::gLibraries.handles, std::vector<uintptr_t>{0});
  EXPECT_EQ(ffi::UpperAscii("a-z.Dll\xe4"), "A-Z.DLL\xe4");
}

// Callback subroutines: the first two count and return numbers, the third
// fails inside a loop and a local jump of its own, the fourth must not run
// after it.
const char* const kCallbackProgram = R"(
.sub first
  let 3 0 (v3.0 + 1)
  let 3 1 (p3.0 * 10 + p3.1)
  result (2.9)
  end_sub
.endsub
.sub second
  let 3 0 (v3.0 + 1)
  let 3 2 (p3.0)
  result (-2.9)
  end_sub
.endsub
.sub failing
  result (17.5)
  for 1 3 3 1 10 1 done
again:
  gosub jump
done:
  next again
  end_sub
jump:
  let 3 0 (1 / 0)
  return
.endsub
.sub never
  let 3 0 (1000)
  end_sub
.endsub
.main
dim 0 1 3 0
dim 0 1 3 1
dim 0 1 3 2
dim 0 1 3 3
end_sub
)";

TEST(Callbacks, EveryRegisteredSubroutineRunsInOrder) {
  LoadText(kCallbackProgram);
  ASSERT_EQ(RunMain(), "");
  std::vector<int32_t> subs = SubAddresses();
  ASSERT_EQ(subs.size(), 4u);
  ffi::gCallbacks.positions[2] = {subs[0], subs[1]};
  rt.code.pos = 3;
  EXPECT_EQ(ffi::CallbackEntry2(4, -1), -2);  // the second's result, truncated
  EXPECT_EQ(Int(0), 2);
  EXPECT_EQ(Int(1), 39);
  EXPECT_EQ(Int(2), 4);
  EXPECT_EQ(rt.frames.depth, 0);
  EXPECT_EQ(rt.code.pos, 3u);
  // Only the first now, registered twice: runs twice, result 2.9 gives 2.
  ffi::gCallbacks.positions[2] = {subs[0], subs[0]};
  EXPECT_EQ(ffi::CallbackEntry2(1, 2), 2);
  EXPECT_EQ(Int(0), 4);
  // No subroutine: the register's value as it stands, truncated; values a
  // 32-bit result cannot hold give 0.
  rt.results.num[0] = -7.9;
  EXPECT_EQ(ffi::CallbackEntry0(), -7);
  rt.results.num[0] = std::nan("");
  EXPECT_EQ(ffi::CallbackEntry0(), 0);
  rt.results.num[0] = 4294967295.0;
  EXPECT_EQ(ffi::CallbackEntry0(), -1);
}

TEST(Callbacks, AFailingSubroutineEndsTheLoopAndPutsTheProgramBack) {
  LoadText(kCallbackProgram);
  ASSERT_EQ(RunMain(), "");
  std::vector<int32_t> subs = SubAddresses();
  ffi::gCallbacks.positions[1] = {subs[0], subs[2], subs[3]};
  // The interrupted program: two frames deep, inside a loop and a local
  // jump, in the middle of a statement.
  rt.frames.depth = 2;
  rt.frames.returnStack.assign(8, 0);
  rt.frames.returnStack[2] = 77;
  rt.forStack.push_back(ForRecord{1, kInt32, 3, 5, 1});
  rt.gosubStack[0] = 9;
  rt.gosubDepth = 1;
  rt.code.pos = 5;
  rt.statementStart = 4;
  const int32_t args[] = {6};
  EXPECT_EQ(ffi::RunCallbacks(1, args), 17);  // the register as the failing one left it
  EXPECT_EQ(Int(0), 1);                      // first ran, never did not
  EXPECT_EQ(Int(3), 1);                      // failing's loop had begun
  EXPECT_EQ(rt.frames.depth, 2);
  EXPECT_EQ(rt.frames.returnStack[2], 77);
  EXPECT_EQ(rt.code.pos, 5u);
  EXPECT_EQ(rt.statementStart, 4u);
  ASSERT_EQ(rt.forStack.size(), 1u);
  EXPECT_EQ(rt.forStack.back().number, 3);
  EXPECT_EQ(rt.gosubDepth, 1);
  EXPECT_EQ(ffi::CallbackNesting(), 0);
  // The numeric arguments went into frame 2 before each subroutine.
  EXPECT_EQ(rt.frames.numericArgs[2 * kSlotsPerFrame], 6);
}

}  // namespace
}  // namespace tailrun
