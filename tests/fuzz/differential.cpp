// The differential run: the image runs twice, once on the decoded form of
// statements and expressions and once on the byte path.
//
// Not compared: a run that raised the stack-overflow error (the nesting
// depth at which the native stack runs out depends on the frames of the path
// that runs) or the heap budget (which counts the decoded form too), whether
// it ended the run or a callback loop or handler caught it and the program
// went on (the two runs then go on from different depths), a run that read
// the memory address of a variable, a record or a stream's buffer or used
// one (the decoded form's own storage moves what the heap gives the
// program), and an input whose byte-path runs differ from each other (it
// reads something else that differs from run to run).
#include "differential.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "exec/decoded_exec.h"
#include "exec/executor.h"
#include "fuzz_support.h"
#include "console/console_screen.h"
#include "runtime/fuzzing.h"
#include "runtime/image_loader.h"
#include "runtime/profile.h"
#include "runtime/startup.h"
#include "runtime/state.h"
#include "runtime/trace.h"
#include "runtime/trace_text.h"

namespace {

using namespace tailrun;

struct Outcome {
  std::string output;  // channels and the report
  std::string ending;  // how the run ended
  std::string storage; // the final storage, written out
  bool comparable = true;
};

// The image keeps its first 4 MB as they are (Differ shows where two runs
// part) and only a digest of the rest: storage near the heap budget would
// otherwise need its size twice again, once for each run's image.
constexpr size_t kImageBytes = 4u << 20;
uint64_t gDigest = 0;
uint64_t gDigested = 0;
void Put(std::string& out, const void* p, size_t n) {
  if (out.size() + n <= kImageBytes) {
    out.append(static_cast<const char*>(p), n);
    return;
  }
  const auto* b = static_cast<const unsigned char*>(p);
  size_t i = 0;
  for (; n - i >= 8; i += 8) {
    uint64_t w;
    std::memcpy(&w, b + i, 8);
    gDigest = (gDigest ^ w) * 0x9E3779B97F4A7C15ull;
    gDigest ^= gDigest >> 29;
  }
  for (; i < n; ++i) gDigest = (gDigest ^ b[i]) * 1099511628211ull;
  gDigested += n;
}
template <typename T>
void PutValue(std::string& out, const T& v) { Put(out, &v, sizeof v); }
void PutText(std::string& out, const std::string& s) {
  PutValue(out, s.size());
  Put(out, s.data(), s.size());
}

std::string StorageImage() {
  std::string out;
  gDigest = 1469598103934665603ull;
  gDigested = 0;
  const Storage& st = rt.storage;
  for (int t = 1; t <= 7; ++t) {
    for (const std::vector<uint8_t>* pool : {&st.numScalars[t], &st.numArrays[t]}) {
      PutValue(out, pool->size());
      Put(out, pool->data(), pool->size());
    }
  }
  PutValue(out, st.textScalars.size());
  for (const std::string& s : st.textScalars) PutText(out, s);
  PutValue(out, st.textArrays.size());
  for (const std::string& s : st.textArrays) PutText(out, s);
  for (const auto* list : {&st.fixedScalars, &st.fixedArrays}) {
    PutValue(out, list->size());
    for (const FixedStringRec& f : *list) {
      PutText(out, f.text);
      PutValue(out, f.length);
    }
  }
  PutValue(out, st.variants.size());
  for (const VariantCell& c : st.variants) {
    PutValue(out, c.tag);
    PutValue(out, c.i);
    PutValue(out, static_cast<double>(c.x));
    PutText(out, c.s);
  }
  for (int t = 0; t < 9; ++t)
    for (int a = 0; a < kArrayTableSize; ++a) {
      const ArrayDescriptor& d = st.descriptors[t][a];
      if (!d.declared) continue;
      PutValue(out, t * 1000 + a);
      PutValue(out, d.base);
      Put(out, d.lowerAdjust, sizeof d.lowerAdjust);
      Put(out, d.multiplier, sizeof d.multiplier);
    }
  // The registers and stacks a later statement would see.
  PutValue(out, rt.frames.depth);
  PutValue(out, rt.forStack.size());
  PutValue(out, rt.gosubDepth);
  PutValue(out, rt.results.isText0);
  PutValue(out, rt.results.num[0]);
  PutText(out, rt.results.str[0]);
  out.append(reinterpret_cast<const char*>(&gDigest), sizeof gDigest);
  out.append(reinterpret_cast<const char*>(&gDigested), sizeof gDigested);
  return out;
}

// The profile file of the runs that count their statements.
const std::string& ProfilePath() {
  static const std::string path = "/tmp/tailrun-fuzz-profile-" + std::to_string(::getpid()) + ".txt";
  return path;
}

Outcome Run(const uint8_t* data, size_t size, bool decoded, bool profiled) {
  SetDecodedPath(decoded);
  fuzz::BeginInput();
  fuzz::StartCapture();
  Outcome o;
  bool running = false;
  auto report = [&](const RuntimeError& e) {
    const uint32_t at = running ? rt.statementStart : rt.code.pos;
    o.ending = ErrorReportText(e, at);
    if (e.kind() == ErrorKind::StackOverflow || e.message().find("budget of heap") != std::string::npos)
      o.comparable = false;
  };
  try {
    ConsoleStart();
    InitRuntime();
    rt.code.Assign(std::vector<uint8_t>(data, data + size));
    IndexProgramImage();
    if (profiled) {
      // As TAILRUN_PROFILE does: every statement passes the hook.
      ResetStatementTexts();
      ProfileStart(ProfilePath(), rt.code.size);
      gStatementHook = ProfileActive();
    }
    CodeStream& cs = rt.code;
    if (static_cast<int64_t>(cs.pos) < static_cast<int64_t>(cs.size) - 4) {
      running = true;
      rt.frames.depth = 0;
      StatementExecutor();
    }
    o.ending = "ended";
  } catch (const RuntimeError& e) {
    report(e);
  } catch (const std::bad_alloc&) {
    o.ending = "out of memory";
    o.comparable = false;
  } catch (const fuzz::ProcessExit& x) {
    o.ending = "exit " + std::to_string(x.code);
  }
  FinishTraceAndProfile();
  if (profiled) std::remove(ProfilePath().c_str());
  if (fuzzing::gPathDependentError || fuzzing::gReadAnAddress) o.comparable = false;
  o.storage = StorageImage();
  // Where the run stopped reading (an error leaves it inside the statement).
  if (o.ending == "ended") o.ending += " at " + std::to_string(rt.code.pos);
  ShutdownRuntime();
  o.output = fuzz::TakeCapture();
  return o;
}

[[noreturn]] void Differ(const char* what, const std::string& a, const std::string& b) {
  // The first place where the two runs part, then both in full up to a bound.
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = at > 200 ? at - 200 : 0;
  std::fprintf(stderr, "(they part at byte %zu; shown from byte %zu)\n", at, from);
  std::fprintf(stderr, "decoded and byte paths differ in %s\n--- decoded:\n%s\n--- byte:\n%s\n", what,
               a.substr(from, 2000).c_str(), b.substr(from, 2000).c_str());
  std::abort();
}

}  // namespace

namespace tailrun::fuzz {

void CompareDecodedWithBytes(const uint8_t* data, size_t size) {
  // One image in eight (by its length) runs with the statement profile on:
  // the statement loops then take their hook's path.
  const bool profiled = size % 8 == 7;
  Outcome dec = Run(data, size, true, profiled);
  Outcome byte = Run(data, size, false, profiled);
  if (!dec.comparable || !byte.comparable) return;
  if (dec.ending != byte.ending || dec.output != byte.output || dec.storage != byte.storage) {
    Outcome again = Run(data, size, false, profiled);
    if (again.ending != byte.ending || again.output != byte.output || again.storage != byte.storage) return;
  }
  if (dec.ending != byte.ending) Differ("the ending", dec.ending, byte.ending);
  if (dec.output != byte.output) Differ("the output", dec.output, byte.output);
  if (dec.storage != byte.storage) Differ("the final storage", "(" + std::to_string(dec.storage.size()) + " bytes)",
                                          "(" + std::to_string(byte.storage.size()) + " bytes)");
}

}  // namespace tailrun::fuzz
