// Fuzz target: the expression evaluator on arbitrary bytes. The input is read
// as a sequence of expressions, each up to its EndMark, inside a call frame
// and with a few declared variables and arrays of every type, so that
// variable, element and parameter reads reach storage.
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "exec/frames.h"
#include "expr/evaluator.h"
#include "fuzz_support.h"
#include "runtime/state.h"

namespace {

using namespace tailrun;

void DeclareFixtures() {
  Storage& st = rt.storage;
  DimensionList one;
  one.AddUpper(3);
  one.Finish();
  DimensionList two;
  two.AddRange(1, 2);
  two.AddUpper(2);
  two.Finish();
  for (uint8_t type = kText; type <= kVariant; ++type) {
    for (int16_t n = 0; n < 3; ++n) st.DeclareScalar(type, n, false, 4);
    st.DeclareArray(type, 0, one, 4);
    st.DeclareArray(type, 1, two, 4);
  }
  st.TextScalar(1) = "12.5";
  st.StoreNumScalar(kDouble, 1, 2.5);
  // One frame: numbers, texts and references to array 0 and element 0.
  rt.frames.depth = 1;
  for (int k = 0; k < kSlotsPerFrame; ++k) {
    SetNumericSlot(0, k, k - 3);
    StringSlotForWrite(0, k) = std::string(static_cast<size_t>(k), 'a' + k);
    SetRefSlot(0, k, RefSlot{static_cast<uint8_t>(k & 1 ? 9 : 13), 0});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  InitRuntime();
  try {
    DeclareFixtures();
    rt.code.Assign(std::vector<uint8_t>(data, data + size));
    double n;
    std::string s;
    while (rt.code.pos < rt.code.size) ExpressionEvaluator(n, s);
  } catch (const RuntimeError&) {
  } catch (const std::bad_alloc&) {
  } catch (const fuzz::ProcessExit&) {
  }
  ShutdownRuntime();
  return 0;
}
