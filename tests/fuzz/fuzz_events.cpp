// Fuzz target: event dispatch and the handler guard. The input builds a
// program (program_gen.cpp) whose subroutines serve as handlers, then a
// script of synthetic events: each names a dispatcher, a sender of some
// object type and index, the handler position it holds (a subroutine, none,
// or a position that is no handler) and the event's values. The events fire
// at the top level after the main block and wherever a handler or the main
// block lets messages run (doevents), so handlers nest and fail inside one
// another.
//
// After every event the interrupted code must be where it was: the same
// code position, FrameDepth, statement start and return stack (its loops
// and local jumps are the program's: a handler that ends normally may leave
// its own open or close the interrupted code's, as a called subroutine
// may); and at the top level the guard flags that a dispatcher sets around
// a handler (MouseGuard, MeasureBusy) must be clear again.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "console/console_screen.h"
#include "events/dispatchers.h"
#include "events/event_registers.h"
#include "exec/executor.h"
#include "fuzz_support.h"
#include "program_gen.h"
#include "runtime/errors.h"
#include "runtime/image_loader.h"
#include "runtime/state.h"

namespace {

using namespace tailrun;

constexpr int kEventKinds = static_cast<int>(EventKind::Scroll) + 1;

// A sender of object type `type` (and, to test that each type is tried on
// its own, sometimes of a second type too) holding one handler position per
// event.
struct FakeSender : TComponent {
  uint8_t type = 0;
  uint8_t alsoType = 0;
  int32_t handlers[kEventKinds] = {};
};

template <uint8_t T>
int32_t LookupFake(TComponent* sender, EventKind event, int32_t& index) {
  auto* s = dynamic_cast<FakeSender*>(sender);
  if (!s || (s->type != T && s->alsoType != T)) return 0;
  index = s->Tag;
  return s->handlers[static_cast<int>(event)];
}

template <uint8_t... T>
void RegisterAll(std::integer_sequence<uint8_t, T...>) {
  (RegisterHandlerLookup(static_cast<uint8_t>(T + 30), &LookupFake<static_cast<uint8_t>(T + 30)>), ...);
}

// The object types the dispatchers serve.
constexpr uint8_t kSenderTypes[] = {30, 31, 32, 33, 35, 37, 39, 40, 41, 42, 43, 48, 49, 50,
                                    51, 53, 54, 56, 59, 60, 64, 69, 70, 75, 76, 79, 80, 86};

struct Script {
  fuzz::Choices* in = nullptr;
  const fuzz::GeneratedProgram* program = nullptr;
  int depth = 0;  // events firing now, one inside another
  int fired = 0;
};
Script gScript;
constexpr int kMaxEvents = 48;
constexpr int kMaxNesting = 6;

// What the interrupted code needs back after an event.
struct Snapshot {
  uint32_t pos, statementStart;
  int32_t depth;
  std::vector<int32_t> returns;  // the return stack's entries up to FrameDepth (its buffer only grows)
  static Snapshot Take() {
    const auto& rs = rt.frames.returnStack;
    const size_t n = std::min(rs.size(), static_cast<size_t>(std::max(rt.frames.depth + 1, 0)));
    return {rt.code.pos, rt.statementStart, rt.frames.depth, std::vector<int32_t>(rs.begin(), rs.begin() + n)};
  }
  bool operator==(const Snapshot&) const = default;
  void Print(const char* label) const {
    std::fprintf(stderr, "%s: position %u, statement %u, FrameDepth %d, returns", label, pos, statementStart, depth);
    for (int32_t r : returns) std::fprintf(stderr, " %d", r);
    std::fprintf(stderr, "\n");
  }
};

[[noreturn]] void Fail(const char* what, int kind) {
  std::fprintf(stderr, "event %d (dispatcher %d, nesting %d): %s\n", gScript.fired, kind, gScript.depth, what);
  std::abort();
}

int32_t HandlerPosition(fuzz::Choices& in) {
  const auto& subs = gScript.program->subs;
  switch (in.Pick(8)) {
    case 0: return 0;
    case 1: return static_cast<int32_t>(rt.code.size) + 16;          // past the image
    case 2: return static_cast<int32_t>(rt.mainStart);               // not a handler block
    case 3: return -8;
    default: return subs.empty() ? 0 : static_cast<int32_t>(subs[static_cast<size_t>(in.Pick(static_cast<int>(subs.size())))]);
  }
}

TRect Rect(fuzz::Choices& in) {
  return TRect{in.Pick(50) - 5, in.Pick(50), in.Pick(400), in.Pick(300)};
}

// One event from the script; false when the script is over.
bool FireOne() {
  fuzz::Choices& in = *gScript.in;
  if (in.Empty() || gScript.fired >= kMaxEvents || gScript.depth >= kMaxNesting) return false;
  ++gScript.fired;
  FakeSender s;
  s.type = kSenderTypes[in.Pick(sizeof kSenderTypes)];
  if (in.Pick(8) == 0) s.alsoType = kSenderTypes[in.Pick(sizeof kSenderTypes)];
  s.Tag = in.Pick(4) ? in.Pick(4) : static_cast<int32_t>(in.Byte()) << 8;
  const int kind = in.Pick(kEventKinds + 3);
  if (kind < kEventKinds) s.handlers[kind] = HandlerPosition(in);
  // Now and then the sender's other events have handlers too.
  if (in.Pick(4) == 0)
    for (int32_t& h : s.handlers)
      if (h == 0) h = HandlerPosition(in);
  const int x = in.Pick(200) - 20, y = in.Pick(200) - 20;
  const auto shift = static_cast<TShiftState>(in.Byte());
  const auto button = static_cast<TMouseButton>(in.Pick(3));
  const Snapshot before = Snapshot::Take();
  ++gScript.depth;
  try {
    switch (static_cast<EventKind>(kind)) {
      case EventKind::Click: DispatchClick(&s); break;
      case EventKind::DblClick: DispatchDblClick(&s); break;
      case EventKind::Change: DispatchChange(&s); break;
      case EventKind::Resize: DispatchResize(&s); break;
      case EventKind::Close: {
        auto action = static_cast<TCloseAction>(in.Pick(4));
        DispatchClose(&s, action);
        break;
      }
      case EventKind::Show: DispatchShow(&s); break;
      case EventKind::Paint: DispatchPaint(&s); break;
      case EventKind::Timer: DispatchTimer(&s); break;
      case EventKind::Moved: DispatchMoved(&s); break;
      case EventKind::Apply: DispatchApply(&s); break;
      case EventKind::StartDrag: DispatchStartDrag(&s); break;
      case EventKind::EndDrag: DispatchEndDrag(&s, x, y); break;
      case EventKind::ObjectMove: DispatchObjectMove(&s, Rect(in)); break;
      case EventKind::MouseDown: DispatchMouseDown(&s, button, shift, x, y); break;
      case EventKind::MouseMove: DispatchMouseMove(&s, shift, x, y); break;
      case EventKind::MouseUp: DispatchMouseUp(&s, button, shift, x, y); break;
      case EventKind::KeyPress: {
        char key = static_cast<char>(in.Byte());
        DispatchKeyPress(&s, key);
        break;
      }
      case EventKind::KeyDown: case EventKind::KeyUp: {
        uint16_t key = in.Byte();
        if (static_cast<EventKind>(kind) == EventKind::KeyDown) DispatchKeyDown(&s, key, shift);
        else DispatchKeyUp(&s, key, shift);
        break;
      }
      case EventKind::MeasureItem: {
        int height = in.Pick(40);
        DispatchMeasureItem(&s, in.Pick(5), height);
        break;
      }
      case EventKind::DrawItem: DispatchDrawItem(&s, in.Pick(5), Rect(in), in.Pick(2)); break;
      case EventKind::DrawSection: DispatchDrawSection(&s, in.Pick(5), Rect(in), in.Pick(2)); break;
      case EventKind::SectionClick: DispatchSectionClick(&s, in.Pick(5)); break;
      case EventKind::SectionResize: DispatchSectionResize(&s, in.Pick(5)); break;
      case EventKind::SectionTrack: DispatchSectionTrack(&s, in.Pick(5), in.Pick(300), in.Pick(3)); break;
      case EventKind::Scroll: {
        int position = in.Pick(100);
        DispatchScroll(&s, static_cast<TScrollCode>(in.Pick(9)), position);
        break;
      }
      default:
        // The three without an exception handler of their own: an error
        // reaches the caller (here, as the toolkit's message handling).
        if (kind == kEventKinds) {
          HintHandler = HandlerPosition(in);
          DispatchHint(in.Pick(2) ? "hint" : std::string(static_cast<size_t>(in.Pick(40)), 'h'));
        } else {
          const int32_t position = HandlerPosition(in);
          if (kind == kEventKinds + 1) MessageHook(position, in.Byte(), in.Byte(), x, y);
          else RunMessageHandler(position, in.Byte(), in.Byte(), x, y);
        }
        break;
    }
  } catch (const RuntimeError&) {
    if (kind < kEventKinds) Fail("a dispatcher let its handler's error out", kind);
  } catch (const std::bad_alloc&) {
    if (kind < kEventKinds) Fail("a dispatcher let its handler's error out", kind);
  }
  --gScript.depth;
  // An entry that the return stack did not hold before is no one's.
  Snapshot after = Snapshot::Take();
  if (after.returns.size() > before.returns.size()) after.returns.resize(before.returns.size());
  if (!(after == before)) {
    before.Print("before");
    after.Print("after");
    Fail("the interrupted code's position or frames were not put back", kind);
  }
  if (gScript.depth == 0 && (MouseGuard || MeasureBusy)) Fail("a guard flag stayed set after its handler", kind);
  return true;
}

// Where the program lets messages run: a few events of the script.
void Pump() {
  const int n = gScript.in->Pick(3);
  for (int i = 0; i < n && FireOne(); ++i) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterAll(std::make_integer_sequence<uint8_t, 87 - 30>{}), true);
  (void)registered;
  fuzz::BeginInput();
  fuzz::Choices in(data, size);
  // The first byte splits the input: program choices, then the script.
  const size_t programBytes = size == 0 ? 0 : std::min<size_t>(size - 1, (data[0] + 1) * 8);
  fuzz::Choices programChoices(data + (size ? 1 : 0), programBytes);
  const fuzz::GeneratedProgram program = fuzz::GenerateProgram(programChoices, true);
  fuzz::Choices script(data + (size ? 1 : 0) + programBytes, size - (size ? 1 : 0) - programBytes);
  gScript = Script{&script, &program, 0, 0};
  fuzz::gPumpMessages = &Pump;
  try {
    ConsoleStart();
    InitRuntime();
    rt.code.Assign(program.image);
    IndexProgramImage();
    try {
      rt.frames.depth = 0;
      StatementExecutor();
    } catch (const RuntimeError&) {
    } catch (const std::bad_alloc&) {
    }
    while (FireOne()) {
    }
  } catch (const fuzz::ProcessExit&) {
  }
  fuzz::gPumpMessages = nullptr;
  ShutdownRuntime();
  return 0;
}
