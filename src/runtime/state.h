// The interpreter state: one global record grouping the code stream, the
// pools, the call frames, the loop and branch stacks and the shared
// registers. A record made with its defaults is the state a program starts
// in; InitRuntime puts it and every subsystem's own state back to that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/code_stream.h"
#include "runtime/records.h"
#include "runtime/storage.h"

namespace tailrun {

inline constexpr int kSlotsPerFrame = 11;
inline constexpr int kInitialSlots = 50;
inline constexpr int kGrowSlots = 12;
inline constexpr int kVariadicMax = 255;
inline constexpr int kGosubDepth = 101;
inline constexpr int kSelectSlots = 11;
inline constexpr int kResourceTableSize = 201;
inline constexpr size_t kMaxForRecords = size_t(1) << 22;

struct RefSlot {
  uint8_t kind = 0;
  int32_t index = 0;
};

struct Frames {
  // NumericArgs, StringArgs, RefArgs: 11 slots per frame, 50 zero slots at start.
  std::vector<double> numericArgs = std::vector<double>(kInitialSlots);
  std::vector<std::string> stringArgs = std::vector<std::string>(kInitialSlots);
  std::vector<RefSlot> refArgs = std::vector<RefSlot>(kInitialSlots);
  std::vector<int32_t> returnStack;  // ReturnStack: one position per frame
  int32_t depth = 0;                 // FrameDepth
  // Whole frames that all three argument buffers hold, and no more than the
  // return stack's entries (kept by RecountFrameRoom whenever one grows; 0
  // while the return stack is empty).
  int32_t room = 0;
  // ParamNumbers / ParamStrings, used from index 1.
  double paramNumbers[kVariadicMax + 1] = {};
  std::string paramStrings[kVariadicMax + 1];
  int paramNumberCount = 0;
  int paramStringCount = 0;
};

struct FunctionResults {  // FunctionResult registers 0..2
  double num[3] = {0, 0, 0};
  std::string str[3];
  bool isText0 = false;
  bool isText12 = false;
};

struct ForRecord {
  uint8_t kind = 1;
  uint8_t type = 0;
  int16_t number = 0;
  double end = 0;
  double step = 0;
};

struct SelectSlot {
  double num = 0;
  std::string str;
  bool isText = false;
};

struct Runtime {
  CodeStream code;
  Storage storage;
  Records records;  // user-defined records and record arrays
  Frames frames;
  FunctionResults results;
  std::vector<ForRecord> forStack;
  int32_t gosubStack[kGosubDepth] = {};
  int gosubDepth = 0;
  SelectSlot select[kSelectSlots];
  int selectLevel = 0;
  // The image's blocks.
  uint32_t resourceTable[kResourceTableSize] = {};
  int resourceCount = 0;
  uint32_t dataStart = 0;
  uint32_t dataPointer = 0;
  uint32_t mainStart = 0;
  // Shared registers.
  double numAcc = 0;
  std::string strAcc;
  char decimalSeparator = '.';
  uint32_t randomSeed = 0;
  // Position of the statement being executed, for the error report.
  uint32_t statementStart = 0;
  // Whether the process has the console text channel (console subsystem).
  bool isConsole = true;
  bool printerOpen = false;
  uint8_t keyMode = 0;
};

extern Runtime rt;

// Gives the state of a new process: the record with its defaults and every
// subsystem's registered reset (runtime/reset_registry.h), which first puts
// away what an earlier run in this process left behind.
void InitRuntime();
// Releases what InitRuntime and the run created: the subsystems' registered
// releases, then the code stream, the pools and the frame buffers.
void ShutdownRuntime();

}  // namespace tailrun
