// The trace functions the event dispatcher calls, the statement hook's
// switch (what each value of TAILRUN_TRACE turns on), and lines that reach
// the file while the program runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "runtime/trace.h"
#include "test_bytes.h"

namespace tailrun::test {
namespace {

// A file that cannot be opened gives an empty string, which a comparison with expected lines then
// reports.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TraceEnv : ::testing::Test {
  // One file per process: ctest runs the cases of this fixture at the same time.
  std::string path = ::testing::TempDir() + "tailrun_trace_test_" + std::to_string(getpid()) + ".txt";
  // Runs after a failed assertion too. Tracing is finished before the file is removed, and the
  // variables are unset so that the next case in this process starts without them.
  void TearDown() override {
    FinishTraceAndProfile();
    unsetenv("TAILRUN_TRACE");
    unsetenv("TAILRUN_PROFILE");
    std::remove(path.c_str());
  }
};

TEST_F(TraceEnv, EventsOnlyGoToTheFile) {
  Load(Bytes().U8(0xff));
  setenv("TAILRUN_TRACE", ("events:" + path).c_str(), 1);
  StartTraceAndProfile();
  EXPECT_FALSE(gStatementHook);  // statements are not traced
  EXPECT_TRUE(gTraceEvents);
  TraceEvent("Button1.OnClick", 0x120);
  TraceEvent("Form1.OnPaint", 7);
  EXPECT_EQ(ReadAll(path), "event Button1.OnClick -> 0x00000120\nevent Form1.OnPaint -> 0x00000007\n");
  FinishTraceAndProfile();
  EXPECT_FALSE(gTraceEvents);
  TraceEvent("after the end", 1);
  EXPECT_EQ(ReadAll(path), "event Button1.OnClick -> 0x00000120\nevent Form1.OnPaint -> 0x00000007\n");
}

// A statement trace gathers its lines and writes them out at an error or
// an event at once, and otherwise within 100 ms, while the run goes on.
TEST_F(TraceEnv, StatementLinesReachTheFileWhileTheRunGoesOn) {
  Load(Bytes().U8(0xff));
  setenv("TAILRUN_TRACE", path.c_str(), 1);
  StartTraceAndProfile();
  OnStatement(0);
  TraceErrorLine("error in x -> 0x00000001: EInOutError: File not found at code position 0x00000000");
  const std::string first = ReadAll(path);
  EXPECT_EQ(first.find("error in x"), first.find('\n') + 1) << first;
  OnStatement(0);
  std::string now;
  for (int i = 0; i < 200 && (now = ReadAll(path)).size() == first.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(now, first + first.substr(0, first.find('\n') + 1));
}

TEST_F(TraceEnv, WhatEachValueTurnsOn) {
  struct Case {
    const char* trace;
    const char* profile;
    bool hook, events;
  };
  const Case cases[] = {
      {nullptr, nullptr, false, false}, {"0", nullptr, false, false}, {"", nullptr, false, false},
      {"1", nullptr, true, true},       {"events", nullptr, false, true}, {nullptr, "PROFILE", true, false},
      {"FILE", nullptr, true, true},
  };
  for (const Case& c : cases) {
    Load(Bytes().U8(0xff));
    // A null entry removes the variable instead of skipping it, since the previous row may have
    // set it.
    if (c.trace) setenv("TAILRUN_TRACE", std::string(c.trace) == "FILE" ? path.c_str() : c.trace, 1);
    else unsetenv("TAILRUN_TRACE");
    if (c.profile) setenv("TAILRUN_PROFILE", path.c_str(), 1);
    else unsetenv("TAILRUN_PROFILE");
    StartTraceAndProfile();
    EXPECT_EQ(gStatementHook, c.hook) << (c.trace ? c.trace : "-") << " " << (c.profile ? c.profile : "-");
    EXPECT_EQ(gTraceEvents, c.events) << (c.trace ? c.trace : "-");
    FinishTraceAndProfile();
    // The hook has to be off again before the next row, or its result would carry over.
    EXPECT_FALSE(gStatementHook);
  }
}

}  // namespace
}  // namespace tailrun::test
