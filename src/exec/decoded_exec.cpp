#include "exec/decoded_exec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "exec/decoded_args.h"
#include "exec/decoded_call.h"
#include "exec/executor.h"
#include "exec/frames.h"
#include "exec/loop_counter.h"
#include "exec/statement_hook.h"
#include "expr/decoded_expr.h"
#include "expr/decoded_records.h"
#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "platform/platform.h"
#include "runtime/fuzzing.h"
#include "runtime/numeric.h"
#include "runtime/reset_registry.h"
#include "runtime/state.h"

namespace tailrun {

namespace {

int gDecodeMode = -1;  // -1 not read yet, 0 byte path, 1 decoded path

enum : uint8_t {
#define TOKEN(code, name, mnemonic, layout) name = code,
#define OPERATOR(code, name, mnemonic, infix, precedence) name = code,
#include "expr/token_table.def"
};

using Handler = bool (*)();

// The handlers of the statement table, indexed like the byte loop's
// dispatch: opcodes 1..255 and the keyword sub-opcodes.
struct HandlerTables {
  Handler op[256] = {};
  Handler kw[256] = {};
  HandlerTables() {
#define STMT(code, name, mnemonic, layout) op[code] = &name;
#define KW(code, name, mnemonic, layout) kw[code] = &name;
#include "exec/statement_table.def"
    op[0] = nullptr;  // keyword statements dispatch on their sub-opcode
  }
};
const HandlerTables gHandlers;

enum DKind : uint8_t {
  DEndOfStream,  // the statement's opcode is the last byte: not run
  DHandler,      // run through the row's handler (none: nothing but the bytes)
  DLet,          // numeric scalar = expression
  DLetDouble,    // the same for a double
  DLetPure,      // numeric scalar = expression with a tree (pure, or with calls)
  DLetDoublePure,
  DLetInt32Pure, // a 32-bit integer (codes 3 and 5) = expression with a tree
  DLetInt16Pure, // a 16-bit integer (codes 2 and 4) = expression with a tree
  DLetSinglePure,
  DLetElement,   // numeric element = expression
  DLetElementVars,  // the same with one or two lone integer scalar subscripts (array in the table)
  DLetTextAppend,   // text scalar = the same scalar + pieces: appended in place
  DIf,
  DIfPure,       // if on an expression with a tree whose jump operand is known
  DGoto,
  DNext,
  DResult,
  DResultPure,   // result of an expression with a tree that leaves a number
  DEndSub,       // end_sub and exit_sub: the activation ends
  DExitSub,
  DObject,             // object statement whose writer row is known (in `row`)
  DFieldStore,         // numeric field of a record = expression
  DElementFieldStore,  // numeric field of a record-array element (pure subscripts) = expression
};

struct DStmt;

// One piece appended to a text scalar: another text scalar, a text literal
// (its bytes in the image) or a text-array element with pure subscripts.
struct TextPiece {
  uint8_t token = TokVariable;
  uint8_t count = 0;       // element: the subscripts
  int16_t number = 0;      // scalar or array number
  uint32_t at = 0;         // literal: the position of its bytes
  uint32_t length = 0;     // literal: its length
  const XExpr* subs[kMaxDims] = {};
};

// `let t (t + a + b ...)`: the pieces in order and the position after the
// expression.
constexpr int kMaxPieces = 8;
struct TextAppend {
  TextPiece piece[kMaxPieces];
  int count = 0;
  uint32_t end = 0;
};

// A counted loop's body of pure numeric lets that runs straight into the
// loop's next, in order (found at the next, kept with it).
constexpr int kMaxBodyLets = 8;
struct LetBody {
  DStmt* let[kMaxBodyLets] = {};
  int count = 0;
};

// A text argument of a selector that is one piece and its end mark;
// `decoded` is false where it is anything else (the evaluator reads it).
struct TextArgument {
  TextPiece piece;
  uint32_t end = 0;  // the position after the end mark
  bool decoded = false;
};

// A successor seen before: the position and its record.
struct Link {
  uint32_t pos = UINT32_MAX;
  DStmt* to = nullptr;
};

struct DStmt {
  uint8_t kind = DHandler;
  uint8_t type = 0;
  uint8_t count = 0;
  bool jumpKnown = false;  // DIf: the jump operand after the expression is readable and in range
  int16_t number = 0;
  uint32_t pos = 0;        // the statement's opcode
  uint32_t operands = 0;   // its first operand byte (where the handler starts reading)
  uint32_t after = 0;      // DIf, DNext: the position after the jump operand; DIf: where the expression ends
  uint32_t target = 0;     // the jump's target
  Handler handler = nullptr;
  const XExpr* expr = nullptr;
  const TextAppend* append = nullptr;  // DLetTextAppend
  const XExpr* subs[kMaxDims] = {};
  const void* descriptor = nullptr;  // DLetElement: the array's descriptor (number in the table)
  uint32_t subOff[2] = {0, 0};       // DLetElementVars: the subscripts' pool offsets, numbers and types
  int16_t subNumber[2] = {0, 0};
  uint8_t subType[2] = {0, 0};
  const SelectorRow* row = nullptr;  // DObject
  int16_t field = 0;             // DFieldStore, DElementFieldStore: the field number
  FieldPlace* place = nullptr;   // and its offset, once found
  bool bodyFound = false;        // DNext: the body was looked at (letBody: the lets it holds, or null)
  const LetBody* letBody = nullptr;
  Link link[2];
};

constexpr uint32_t kDirectSize = 4096;
constexpr uint32_t kArgDirectSize = 1024;

struct Cache {
  uint32_t generation = UINT32_MAX;
  std::deque<DStmt> nodes;
  std::deque<TextAppend> appends;
  std::deque<LetBody> bodies;
  std::unordered_map<uint32_t, DStmt*> byPosition;
  struct Entry {
    uint32_t pos = UINT32_MAX;
    DStmt* node = nullptr;
  } direct[kDirectSize];
  // Selector arguments, numeric and text, by position.
  template <class T>
  struct ArgEntry {
    uint32_t pos = UINT32_MAX;
    const T* arg = nullptr;
  };
  std::unordered_map<uint32_t, const XExpr*> argsByPosition;
  ArgEntry<XExpr> args[kArgDirectSize];
  std::deque<TextArgument> textArgs;
  std::unordered_map<uint32_t, const TextArgument*> textArgsByPosition;
  ArgEntry<TextArgument> textArgDirect[kArgDirectSize];

  void Reset(uint32_t gen) {
    generation = gen;
    nodes.clear();
    appends.clear();
    bodies.clear();
    std::unordered_map<uint32_t, DStmt*>().swap(byPosition);
    for (Entry& e : direct) e = Entry{};
    std::unordered_map<uint32_t, const XExpr*>().swap(argsByPosition);
    for (ArgEntry<XExpr>& e : args) e = ArgEntry<XExpr>{};
    textArgs.clear();
    std::unordered_map<uint32_t, const TextArgument*>().swap(textArgsByPosition);
    for (ArgEntry<TextArgument>& e : textArgDirect) e = ArgEntry<TextArgument>{};
    ResetDecodedExpressions();
  }
};
Cache gCache;

// A new run decodes afresh.
void DropDecodedForms() { gCache.Reset(UINT32_MAX); }
const StateReset kDecodedReset(ResetStage::Derived, DropDecodedForms);

inline int32_t Read32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The target of a jump operand at `at` (relative to the byte after it);
// false when the operand is cut off or the target lies outside the image.
bool JumpTarget(uint32_t at, uint32_t& after, uint32_t& target) {
  const CodeStream& cs = rt.code;
  if (cs.size < 4 || at > cs.size - 4) return false;
  after = at + 4;
  const int64_t t = static_cast<int64_t>(after) + Read32(cs.data + at);
  if (t < 0 || t > static_cast<int64_t>(cs.size)) return false;
  target = static_cast<uint32_t>(t);
  return true;
}

// Reads one piece of a text append at q: a text scalar other than the
// target, a text literal, or a text-array element with pure subscripts.
// False for anything else; q moves past the piece.
bool DecodeTextPiece(TextPiece& p, uint32_t& q, int16_t target) {
  const CodeStream& cs = rt.code;
  const uint8_t* d = cs.data;
  const auto room = [&](uint32_t at, uint32_t n) { return at <= cs.size && cs.size - at >= n; };
  if (!room(q, 4) || d[q + 1] != kText) return false;
  p.token = d[q];
  std::memcpy(&p.number, d + q + 2, 2);
  switch (p.token) {
    case TokVariable:
      if (p.number < 0 || p.number == target) return false;
      q += 4;
      return true;
    case TokLiteral: {
      uint16_t n;
      std::memcpy(&n, d + q + 2, 2);
      if (!room(q + 4, n)) return false;
      p.at = q + 4;
      p.length = n;
      q += 4 + n;
      return true;
    }
    case TokArrayElement: {
      if (!room(q, 5)) return false;
      const int count = d[q + 4] == 0 ? 1 : d[q + 4];
      if (count > kMaxDims) return false;
      q += 5;
      for (int i = 0; i < count; ++i) {
        p.subs[i] = DecodePure(q, 1);
        if (!p.subs[i]) return false;
        q = p.subs[i]->end;
      }
      p.count = static_cast<uint8_t>(count);
      return true;
    }
    default:
      return false;
  }
}

// The expression at q as `v0.target + piece + piece ...` (postfix: the
// target, then each piece followed by the add operator, then the end mark);
// null when it is anything else.
const TextAppend* DecodeTextAppend(uint32_t q, int16_t target) {
  const CodeStream& cs = rt.code;
  const uint8_t* d = cs.data;
  if (target < 0 || cs.size < 4 || q > cs.size - 4 || d[q] != TokVariable || d[q + 1] != kText) return nullptr;
  int16_t first;
  std::memcpy(&first, d + q + 2, 2);
  if (first != target) return nullptr;
  q += 4;
  TextAppend a;
  while (q < cs.size && d[q] != kEndMark) {
    if (a.count == kMaxPieces || !DecodeTextPiece(a.piece[a.count], q, target)) return nullptr;
    if (q >= cs.size || d[q] != OpAdd) return nullptr;
    ++q;
    ++a.count;
  }
  // The end mark must stand before the image's last byte is reached as a
  // token (the token loop stops at the last byte without handling it).
  if (a.count == 0 || q >= cs.size) return nullptr;
  a.end = q + 1;
  return &gCache.appends.emplace_back(a);
}

// A numeric field assignment (record or record_element, form 63): the
// record number, for an element its pure subscripts, the field type and
// number, the expression. Anything else stays with the handler.
void DecodeFieldStore(DStmt& s, bool element) {
  constexpr uint8_t kFieldAssignment = 63;
  const CodeStream& cs = rt.code;
  const uint8_t* d = cs.data;
  const auto room = [&](uint32_t at, uint32_t n) { return at <= cs.size && cs.size - at >= n; };
  const uint32_t o = s.operands;
  if (!room(o, 3) || d[o] != kFieldAssignment) return;
  uint32_t q = o + 3;
  int count = 0;
  if (element) {
    if (!room(q, 1)) return;
    count = d[q] == 0 ? 1 : d[q];
    if (count > kMaxDims) return;
    ++q;
    for (int i = 0; i < count; ++i) {
      s.subs[i] = DecodePure(q, 1);
      if (!s.subs[i]) return;
      q = s.subs[i]->end;
    }
  }
  if (!room(q, 3) || d[q] < kByte || d[q] > kDouble) return;
  std::memcpy(&s.number, d + o + 1, 2);
  s.type = d[q];
  std::memcpy(&s.field, d + q + 1, 2);
  s.count = static_cast<uint8_t>(count);
  // One lone integer scalar subscript is read in place.
  if (count == 1) IsScalarSubscript(*s.subs[0], s.subOff[0], s.subNumber[0], s.subType[0]);
  s.place = NewFieldPlace();
  s.expr = DecodeExpression(q + 3);
  s.kind = element ? DElementFieldStore : DFieldStore;
}

// Decodes the statement at pos.
void DecodeStatement(DStmt& s, uint32_t pos) {
  const CodeStream& cs = rt.code;
  const uint8_t* d = cs.data;
  s.pos = pos;
  if (static_cast<uint64_t>(pos) + 1 >= cs.size) {
    s.kind = DEndOfStream;
    return;
  }
  const uint8_t op = d[pos];
  s.kind = DHandler;
  if (op != 0) {
    s.operands = pos + 1;
    s.handler = gHandlers.op[op];
  } else {
    s.operands = pos + 2;
    s.handler = gHandlers.kw[d[pos + 1]];
  }
  const uint32_t o = s.operands;
  const auto room = [&](uint32_t at, uint32_t n) { return at <= cs.size && cs.size - at >= n; };
  if (op == 1 && room(o, 3) && d[o] == kText) {  // let of a text scalar
    int16_t number;
    std::memcpy(&number, d + o + 1, 2);
    if ((s.append = DecodeTextAppend(o + 3, number))) {
      s.type = kText;
      s.number = number;
      s.kind = DLetTextAppend;
    }
  } else if (op == 1) {  // let: type, number, expression
    if (!room(o, 3) || d[o] < kByte || d[o] > kDouble) return;
    s.type = d[o];
    std::memcpy(&s.number, d + o + 1, 2);
    if (s.number < 0) return;  // never declared: the handler raises it
    s.expr = DecodeExpression(o + 3);
    s.after = s.expr->end;
    if (s.expr->tree) {
      static constexpr uint8_t kPureKinds[8] = {DLetPure,      DLetPure,      DLetInt16Pure,  DLetInt32Pure,
                                                DLetInt16Pure, DLetInt32Pure, DLetSinglePure, DLetDoublePure};
      s.kind = kPureKinds[s.type];
    } else {
      s.kind = s.type == kDouble ? DLetDouble : DLet;
    }
  } else if (op == 3) {  // let_element: type, array, subscripts, expression
    if (!room(o, 4) || d[o] < kByte || d[o] > kDouble) return;
    const int count = d[o + 3] == 0 ? 1 : d[o + 3];
    if (count > kMaxDims) return;
    uint32_t q = o + 4;
    for (int i = 0; i < count; ++i) {
      s.subs[i] = DecodePure(q, 1);
      if (!s.subs[i]) return;
      q = s.subs[i]->end;
    }
    s.type = d[o];
    std::memcpy(&s.number, d + o + 1, 2);
    s.count = static_cast<uint8_t>(count);
    if (s.number >= 0 && s.number < kArrayTableSize) s.descriptor = &rt.storage.descriptors[s.type][s.number];
    s.expr = DecodeExpression(q);
    s.kind = DLetElement;
    if (s.descriptor && count <= 2) {
      bool vars = true;
      for (int i = 0; vars && i < count; ++i) vars = IsScalarSubscript(*s.subs[i], s.subOff[i], s.subNumber[i], s.subType[i]);
      if (vars) s.kind = DLetElementVars;
    }
  } else if (op == 8) {  // object: type, number, selector, the row's own operands
    if (!room(o, 4)) return;
    s.type = d[o];
    std::memcpy(&s.number, d + o + 1, 2);
    s.count = d[o + 3];
    // Types without a family and selectors without a row stay with the
    // handler (its error, or nothing).
    if ((s.row = WriterRow(s.type, s.count))) s.kind = DObject;
  } else if (op == 37 || op == 38) {  // record, record_element
    DecodeFieldStore(s, op == 38);
  } else if (op == 11) {  // end_sub
    s.kind = DEndSub;
  } else if (op == 14) {  // result
    s.expr = DecodeExpression(o);
    s.kind = s.expr->tree && s.expr->depth >= 1 ? DResultPure : DResult;
  } else if (op == 0) {
    switch (d[pos + 1]) {
      case 4:  // if: expression, jump
        s.expr = DecodeExpression(o);
        s.jumpKnown = JumpTarget(s.expr->end, s.after, s.target);
        s.kind = s.jumpKnown && s.expr->tree ? DIfPure : DIf;
        break;
      case 5:  // goto
        if (JumpTarget(o, s.after, s.target)) s.kind = DGoto;
        break;
      case 8:  // next
        if (JumpTarget(o, s.after, s.target)) s.kind = DNext;
        break;
      case 6:  // exit_sub
        s.kind = DExitSub;
        break;
      default:
        break;
    }
  }
}

DStmt* Lookup(uint32_t pos) {
  Cache& c = gCache;
  Cache::Entry& e = c.direct[pos & (kDirectSize - 1)];
  if (e.pos == pos) return e.node;
  DStmt*& slot = c.byPosition[pos];
  if (!slot) {
    slot = &c.nodes.emplace_back();
    DecodeStatement(*slot, pos);
  }
  e.pos = pos;
  e.node = slot;
  return slot;
}

// The record of the statement at the current position, after s.
inline DStmt* Follow(DStmt* s, uint32_t pos) {
  if (s->link[0].pos == pos) return s->link[0].to;
  if (s->link[1].pos == pos) return s->link[1].to;
  DStmt* to = Lookup(pos);
  Link& l = s->link[0].to ? s->link[1] : s->link[0];
  l.pos = pos;
  l.to = to;
  return to;
}

// The counted loop's step and test for the common counters, in one pass
// over the counter's pool entry (as kw_next does it). False when the loop
// record needs the handler (another counter type, no open loop).
inline bool NextStep(const DStmt& s, uint32_t& pos) {
  std::vector<ForRecord>& loops = rt.forStack;
  if (loops.empty()) return false;
  const ForRecord& rec = loops.back();
  double v;
  if (rec.type == kDouble) {
    uint8_t* cell = ScalarCell(kDouble, rec.number);
    if (!cell) Storage::RaiseUndeclared(kDouble, rec.number);
    v = StepCounter(cell, true, rec.step);
  } else if (rec.type == kInt32 || rec.type == kLong) {
    uint8_t* cell = ScalarCell(rec.type, rec.number);
    if (!cell) Storage::RaiseUndeclared(rec.type, rec.number);
    v = StepCounter(cell, false, rec.step);
  } else {
    return false;
  }
  if (LoopGoesOn(rec, v)) {
    pos = s.target;
    return true;
  }
  rt.forStack.pop_back();
  pos = s.after;
  return true;
}

// A counted loop whose body is one pure numeric let (of a scalar, or of an
// element with lone 32-bit scalar subscripts) followed by the loop's next.
// True for such a body statement of the loop's next.
inline bool CountedLetBody(const DStmt& body, const DStmt& next) {
  switch (body.kind) {
    case DLetDoublePure:
    case DLetInt32Pure:
      return body.expr->pure && body.after == next.pos;
    case DLetElementVars:
      return body.expr->pure && body.expr->end == next.pos;
    default:
      return false;
  }
}

// Runs such a loop: the let, the step and the test, statement by statement
// as the general loop runs them, with the counter's and a scalar target's
// pool cells found once: a pure expression neither calls nor declares, so
// no pool moves while the loop runs. Returns the record to go on with.
// Dir: the step's sign (1 or -1), fixed for the loop. The end and the step are read
// once into locals (the stores through the pool cells could otherwise alias
// the record).
template <bool DoubleCounter, uint8_t Kind, int Dir>
DStmt* CountedLetLoop(DStmt* next, DStmt* let, const ForRecord& rec, uint8_t* counter, uint8_t* cell) {
  CodeStream& cs = rt.code;
  const double end = rec.end, step = rec.step;
  const bool wholeRoot = let->expr->tree && let->expr->tree->whole;
  for (;;) {
    BeginStatement(let->pos);
    double v;
    if constexpr (Kind == DLetElementVars) {
      const int64_t at = ScalarSubscriptOffset(let->descriptor, let->type, let->number, let->count, let->subOff,
                                               let->subNumber, let->subType);
      v = RunPure(*let->expr);
      rt.storage.StoreNumElement(let->type, at, v);
    } else if constexpr (Kind == DLetInt32Pure) {
      const int32_t w = wholeRoot ? RunPureWhole(*let->expr) : Trunc32(RunPure(*let->expr));
      std::memcpy(cell, &w, 4);
    } else {
      v = RunPure(*let->expr);
      std::memcpy(cell, &v, 8);
    }
    BeginStatement(next->pos);
    v = StepCounter(counter, DoubleCounter, step);
    if constexpr (Dir > 0) {
      if (!(v <= end)) break;
    } else {
      if (!(v >= end)) break;
    }
  }
  rt.forStack.pop_back();
  cs.pos = next->after;
  return Follow(next, cs.pos);
}

template <bool DoubleCounter, uint8_t Kind>
DStmt* CountedLetLoop(DStmt* next, DStmt* let, const ForRecord& rec, uint8_t* counter, uint8_t* cell) {
  // The loop went on after its first pass, so its step is not 0 (a step
  // of 0 ends the loop at its first next, before it comes here).
  if (rec.step > 0) return CountedLetLoop<DoubleCounter, Kind, 1>(next, let, rec, counter, cell);
  return CountedLetLoop<DoubleCounter, Kind, -1>(next, let, rec, counter, cell);
}

template <bool DoubleCounter>
DStmt* CountedLetLoop(DStmt* next, DStmt* let, const ForRecord& rec, uint8_t* counter, uint8_t* cell) {
  switch (let->kind) {
    case DLetDoublePure: return CountedLetLoop<DoubleCounter, DLetDoublePure>(next, let, rec, counter, cell);
    case DLetInt32Pure: return CountedLetLoop<DoubleCounter, DLetInt32Pure>(next, let, rec, counter, cell);
    default: return CountedLetLoop<DoubleCounter, DLetElementVars>(next, let, rec, counter, cell);
  }
}

// Null (nothing run) when the counter is not one of the common kinds or a
// cell lies outside its pool (the general path raises that).
DStmt* RunCountedLet(DStmt* next, DStmt* let) {
  const ForRecord rec = rt.forStack.back();
  if (rec.type != kDouble && rec.type != kInt32 && rec.type != kLong) return nullptr;
  uint8_t* const counter = ScalarCell(rec.type, rec.number);
  uint8_t* const cell = let->kind == DLetElementVars ? nullptr : ScalarCell(let->type, let->number);
  if (!counter || (let->kind != DLetElementVars && !cell)) return nullptr;
  return rec.type == kDouble ? CountedLetLoop<true>(next, let, rec, counter, cell)
                             : CountedLetLoop<false>(next, let, rec, counter, cell);
}

// Runs `let t (t + pieces)` by appending to t where it stands: no new
// block while its capacity suffices. The pieces are found first, in the
// order and with the errors of the token loop (an element beyond the text
// array's end grows the list, each concatenation's length is checked), so
// that t changes only once nothing can fail. False when t is not declared
// (the handler raises that).
bool RunTextAppend(const DStmt& s) {
  Storage& st = rt.storage;
  if (static_cast<size_t>(s.number) >= st.textScalars.size()) return false;
  const TextAppend& a = *s.append;
  int64_t element[kMaxPieces];
  size_t total = st.textScalars[s.number].size();
  for (int i = 0; i < a.count; ++i) {
    const TextPiece& p = a.piece[i];
    size_t n;
    if (p.token == TokVariable) {
      n = st.TextScalar(p.number).size();
    } else if (p.token == TokLiteral) {
      n = p.length;
    } else {
      double subs[kMaxDims];
      for (int k = 0; k < p.count; ++k) subs[k] = RunPure(*p.subs[k]);
      element[i] = st.ElementIndex(kText, p.number, subs, p.count);
      n = st.TextElement(element[i]).size();
    }
    if (total + n > kMaxTextBytes) RaiseTextTooLong("concatenated text");
#ifdef TAILRUN_FUZZING
    fuzzing::ChargeBytes(total + n);
#endif
    total += n;
  }
  std::string& t = st.textScalars[s.number];
  for (int i = 0; i < a.count; ++i) {
    const TextPiece& p = a.piece[i];
    if (p.token == TokVariable) t += st.textScalars[p.number];
    else if (p.token == TokLiteral) t.append(reinterpret_cast<const char*>(rt.code.data + p.at), p.length);
    else t += st.textArrays[element[i]];
  }
  rt.code.pos = a.end;
  return true;
}

// Runs a numeric field assignment to the record at list entry `entry` as
// the handler does: the offset found and checked before the value, the
// record looked up and checked again after it (the expression may declare
// records and move the list). A scalar record rounds its signed 16-bit
// fields.
inline void StoreField(const DStmt& s, int64_t entry, bool scalar) {
  const int64_t w = kWidth[s.type];
  RecordVar& before = EntryRecord(entry);
  const int64_t off = FieldOffsetAt(*s.place, entry, before, s.field);
  uint8_t* p = FieldBytes(before, off, w);
  const XExpr& x = *s.expr;
  double v;
  if (x.pure && x.depth >= 1) {
    // Neither calls nor declares: the record stays where it is.
    v = RunPure(x);
    rt.code.pos = x.end;
  } else {
    if (x.tree && x.depth >= 1) {
      v = RunPure(x);
      rt.code.pos = x.end;
    } else {
      v = RunNumber(x);
    }
    p = FieldBytes(EntryRecord(entry), off, w);
  }
  if (s.type == kInt16 && scalar) {
    const uint16_t h = static_cast<uint16_t>(Round32(v));
    std::memcpy(p, &h, 2);
  } else {
    Storage::StoreNumber(p, s.type, v);
  }
}

// A let of a double scalar with an expression that has a tree.
[[gnu::always_inline]] inline void LetDoublePure(const DStmt& s) {
  const double v = RunPure(*s.expr);
  std::vector<uint8_t>& pool = rt.storage.numScalars[kDouble];
  const size_t off = static_cast<size_t>(s.number) * 8;
  if (off + 8 > pool.size()) Storage::RaiseUndeclared(kDouble, s.number);
  std::memcpy(pool.data() + off, &v, 8);
  rt.code.pos = s.after;
}

// The same for a 32-bit integer (codes 3 and 5). A root with a
// whole-number form (and, or, xor) gives the integer that the truncation of
// its value would give.
[[gnu::always_inline]] inline void LetInt32Pure(const DStmt& s) {
  const bool whole = s.expr->tree->whole;
  double v = 0;
  int32_t w = 0;
  if (whole) w = RunPureWhole(*s.expr);
  else v = RunPure(*s.expr);
  std::vector<uint8_t>& pool = rt.storage.numScalars[s.type];
  const size_t off = static_cast<size_t>(s.number) * 4;
  if (off + 4 > pool.size()) Storage::RaiseUndeclared(s.type, s.number);
  if (!whole) w = Trunc32(v);
  std::memcpy(pool.data() + off, &w, 4);
  rt.code.pos = s.after;
}

// A numeric element let whose subscripts are lone integer scalars, for an
// element of type `type`: the position, the value, the store.
[[gnu::always_inline]] inline void LetElementVarsOf(const DStmt& s, uint8_t type) {
  const int64_t at = ScalarSubscriptOffset(s.descriptor, type, s.number, s.count, s.subOff, s.subNumber, s.subType);
  double v;
  if (s.expr->pure) {
    v = RunPure(*s.expr);
    rt.code.pos = s.expr->end;
  } else {
    v = RunNumber(*s.expr);
  }
  Storage::StoreNumber(ElementBytes(type, at), type, v);
}

// The same for the element's own type: the double and 32-bit elements take
// a copy of their own, with the element's width known.
[[gnu::always_inline]] inline void LetElementVars(const DStmt& s) {
  if (s.type == kDouble) LetElementVarsOf(s, kDouble);
  else if (s.type == kInt32) LetElementVarsOf(s, kInt32);
  else LetElementVarsOf(s, s.type);
}

// A let of a scalar whose storage is laid out as type T's (16-bit integers
// of either sign, singles) with an expression that has a tree: the value,
// then the pool check that names the target's own type, then the store.
template <uint8_t T>
inline void StoreScalarPure(const DStmt& s) {
  const double v = RunPure(*s.expr);
  std::vector<uint8_t>& pool = rt.storage.numScalars[s.type];
  constexpr size_t w = kWidth[T];
  const size_t off = static_cast<size_t>(s.number) * w;
  if (off + w > pool.size()) Storage::RaiseUndeclared(s.type, s.number);
  Storage::StoreNumber(pool.data() + off, T, v);
  rt.code.pos = s.after;
}

// The list entry of a record-array element store: the subscripts' sum
// truncated, a lone integer scalar subscript read in place.
inline int64_t StoredElementEntry(const DStmt& s) {
  if (s.subType[0]) return RecordEntryAt(s.number, IndexScalar(s.subType[0], s.subOff[0], s.subNumber[0]), false);
  double subs[kMaxDims];
  for (int i = 0; i < s.count; ++i) subs[i] = RunPure(*s.subs[i]);
  const Records& rs = rt.records;
  return s.count == 1 ? rs.ElementTruncated(s.number, subs, 1).entry : rs.ElementTruncated(s.number, subs, s.count).entry;
}

// Whether s is a let that a loop body of lets may hold: a numeric scalar or
// an element with lone integer subscripts, from a pure expression.
inline bool BodyLet(const DStmt& s) {
  switch (s.kind) {
    case DLetDoublePure:
    case DLetInt32Pure:
    case DLetInt16Pure:
    case DLetSinglePure:
    case DLetElementVars:
      return s.expr->pure;
    default:
      return false;
  }
}

// The lets from `first` on, when two to eight of them lead straight to the
// next; else null.
const LetBody* FindLetBody(const DStmt& next, DStmt* first) {
  LetBody b;
  for (DStmt* s = first; b.count < kMaxBodyLets && BodyLet(*s); s = Follow(s, s->expr->end)) {
    b.let[b.count++] = s;
    if (s->expr->end == next.pos) return b.count >= 2 ? &gCache.bodies.emplace_back(b) : nullptr;
  }
  return nullptr;
}

// Runs one let of such a body (begun already), as the statement loop runs it.
[[gnu::always_inline]] inline void RunBodyLet(const DStmt& s) {
  switch (s.kind) {
    case DLetDoublePure: LetDoublePure(s); break;
    case DLetInt32Pure: LetInt32Pure(s); break;
    case DLetInt16Pure: StoreScalarPure<kInt16>(s); break;
    case DLetSinglePure: StoreScalarPure<kSingle>(s); break;
    default: LetElementVars(s); break;
  }
}

// Runs a counted loop whose body is such lets, each statement begun as the
// statement loop begins it, with the counter's pool cell found once (pure
// expressions neither call nor declare: no pool moves while the loop runs).
// Dir: the step's sign; the end and the step read once into locals, as
// CountedLetLoop reads them. Returns the record to go on with.
template <bool DoubleCounter, int Dir>
DStmt* CountedBodyLoop(DStmt* next, const LetBody& b, const ForRecord& rec, uint8_t* counter) {
  const double end = rec.end, step = rec.step;
  for (;;) {
    for (int i = 0; i < b.count; ++i) {
      BeginStatement(b.let[i]->pos);
      RunBodyLet(*b.let[i]);
    }
    BeginStatement(next->pos);
    const double v = StepCounter(counter, DoubleCounter, step);
    if constexpr (Dir > 0) {
      if (!(v <= end)) break;
    } else {
      if (!(v >= end)) break;
    }
  }
  rt.forStack.pop_back();
  rt.code.pos = next->after;
  return Follow(next, rt.code.pos);
}

// Null (nothing run) when the counter is not one of the common kinds or its
// cell lies outside its pool (the general path raises that).
DStmt* RunCountedBody(DStmt* next, const LetBody& b) {
  const ForRecord rec = rt.forStack.back();
  if (rec.type != kDouble && rec.type != kInt32 && rec.type != kLong) return nullptr;
  uint8_t* const counter = ScalarCell(rec.type, rec.number);
  if (!counter) return nullptr;
  // The loop went on after its first pass, so its step is not 0.
  if (rec.type == kDouble) {
    return rec.step > 0 ? CountedBodyLoop<true, 1>(next, b, rec, counter)
                        : CountedBodyLoop<true, -1>(next, b, rec, counter);
  }
  return rec.step > 0 ? CountedBodyLoop<false, 1>(next, b, rec, counter)
                      : CountedBodyLoop<false, -1>(next, b, rec, counter);
}

// The body of lets of the counted loop closed by `next`, whose first
// statement is `first`; null when it is anything else.
inline const LetBody* LetBodyOf(DStmt& next, DStmt* first) {
  if (!next.bodyFound) {
    next.letBody = FindLetBody(next, first);
    next.bodyFound = true;
  }
  return next.letBody;
}

// The result statement's general case, apart so that the statement loop's
// frame holds no text.
[[gnu::noinline]] void SetResult0InFull(const XExpr& x) {
  FunctionResults& fr = rt.results;
  double n;
  std::string s;
  const bool text = RunExpression(x, n, &s) == 1;
  if (text) fr.str[0].swap(s);
  else fr.num[0] = n;
  fr.isText0 = text;
}

// Runs an end_sub or exit_sub record (begun already): the activation ends
// through the frame functions its handler uses. In a call node's activation
// only the frame depth falls: the node sets the code position (exit_sub's
// return position is the one the node stored, every return stack entry
// lies inside the image).
template <bool InCall>
inline void EndActivation(const DStmt& s) {
  if constexpr (InCall) {
    --rt.frames.depth;
  } else {
    rt.code.pos = s.operands;
    if (s.kind == DEndSub) EndSubFrame();
    else ExitSubFrame();
  }
}

// The result of an expression with a tree that leaves a number.
inline void SetResult0Pure(const XExpr& x) {
  FunctionResults& fr = rt.results;
  fr.num[0] = RunPure(x);
  fr.isText0 = false;
  rt.code.pos = x.end;
}

void SetResult0(const XExpr& x) {
  if (x.tree && x.depth >= 1) SetResult0Pure(x);
  else SetResult0InFull(x);
}

}  // namespace

int gDecodedArgumentScopes = 0;

namespace {
// The argument at pos decoded (at its first evaluation), into its entry.
[[gnu::noinline]] const XExpr* FindArgument(Cache::ArgEntry<XExpr>& e, uint32_t pos) {
  const XExpr*& x = gCache.argsByPosition[pos];
  if (!x) x = DecodeExpression(pos);
  e.pos = pos;
  e.arg = x;
  return x;
}

// The decoded argument at the current position from its entry in `table`
// (find decodes it at its first reading); null when the decoded forms are
// not those of the running image.
template <class T>
inline const T* ArgumentHere(Cache::ArgEntry<T>* table, const T* (*find)(Cache::ArgEntry<T>&, uint32_t)) {
  const CodeStream& cs = rt.code;
  if (gCache.generation != cs.generation) return nullptr;
  const uint32_t pos = cs.pos;
  Cache::ArgEntry<T>& e = table[pos & (kArgDirectSize - 1)];
  return e.pos == pos ? e.arg : find(e, pos);
}
}  // namespace

bool RunDecodedArgument(double& v) {
  const XExpr* const found = ArgumentHere(gCache.args, FindArgument);
  if (!found) return false;
  const XExpr& x = *found;
  CodeStream& cs = rt.code;
  if (x.tree && x.depth >= 1) {
    if (platform::StackNearlyExhausted()) RaiseStackOverflow();
    v = RunPure(x);
    cs.pos = x.end;
    return true;
  }
  v = RunNumber(x);
  return true;
}

namespace {
// The text argument at pos decoded (at its first reading), into its entry:
// a text literal, a text scalar or a text-array element with pure
// subscripts, then the end mark before the image's last byte.
[[gnu::noinline]] const TextArgument* FindTextArgument(Cache::ArgEntry<TextArgument>& e, uint32_t pos) {
  const TextArgument*& a = gCache.textArgsByPosition[pos];
  if (!a) {
    TextArgument& t = gCache.textArgs.emplace_back();
    const CodeStream& cs = rt.code;
    uint32_t q = pos;
    t.decoded = DecodeTextPiece(t.piece, q, -1) && q < cs.size - 1 && cs.data[q] == kEndMark;
    t.end = q + 1;
    a = &t;
  }
  e.pos = pos;
  e.arg = a;
  return a;
}

// The list position of a text-array element, as Storage::ElementIndex
// gives it: with one subscript the sum cannot leave 64 bits.
inline int64_t TextElementIndex(int16_t number, const double* subs, int n) {
  if (n != 1 || number < 0 || number >= kArrayTableSize) return rt.storage.ElementIndex(kText, number, subs, n);
  const ArrayDescriptor& d = rt.storage.descriptors[kText][number];
  return d.base + (static_cast<int64_t>(Trunc32(subs[0])) + d.lowerAdjust[0]);
}

// The text of a decoded text argument where it stands, read as the token
// loop reads it (an element beyond the text array's end grows the list).
std::string_view DecodedTextOf(const TextPiece& p) {
  Storage& st = rt.storage;
  switch (p.token) {
    case TokVariable:
      return st.TextScalar(p.number);
    case TokLiteral:
      return {reinterpret_cast<const char*>(rt.code.data + p.at), p.length};
    default: {
      double subs[kMaxDims];
      for (int k = 0; k < p.count; ++k) subs[k] = RunPure(*p.subs[k]);
      const std::string& s = st.TextElement(TextElementIndex(p.number, subs, p.count));
#ifdef TAILRUN_FUZZING
      fuzzing::ChargeBytes(s.size());
#endif
      return s;
    }
  }
}
}  // namespace

bool RunDecodedText(std::string_view& text) {
  const TextArgument* const a = ArgumentHere(gCache.textArgDirect, FindTextArgument);
  if (!a || !a->decoded) return false;
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  text = DecodedTextOf(a->piece);
  rt.code.pos = a->end;
  return true;
}

bool DecodedPathEnabled() {
  if (gDecodeMode < 0) {
    const char* v = std::getenv("TAILRUN_DECODE");
    gDecodeMode = v && v[0] == '0' && v[1] == 0 ? 0 : 1;
  }
  return gDecodeMode == 1;
}

void SetDecodedPath(bool enabled) { gDecodeMode = enabled ? 1 : 0; }

DecodedStats DecodedStatistics() { return {gCache.nodes.size(), DecodedInstructionCount()}; }

namespace {
// Inlined into the entries and into the call nodes: a body entered from a
// decoded call saves a call level. InCall: the activation is a call node's,
// which puts the code position back itself once the body has ended.
template <bool InCall>
[[gnu::always_inline]] inline void RunFrom(DStmt* s);
}

void RunDecodedStatements() {
  CodeStream& cs = rt.code;
  if (gCache.generation != cs.generation) gCache.Reset(cs.generation);
  RunFrom<false>(Lookup(cs.pos));
}

void RunDecodedBody(void*& first) {
  const uint32_t pos = rt.code.pos;
  DStmt* s = static_cast<DStmt*>(first);
  if (!s || s->pos != pos) first = s = Lookup(pos);
  RunFrom<false>(s);
}

namespace {

template <bool InCall>
inline void RunFrom(DStmt* s) {
  CodeStream& cs = rt.code;
  Storage& st = rt.storage;
  for (;;) {
    if (s->kind == DEndOfStream) [[unlikely]] {
      cs.pos = s->pos < cs.size ? s->pos + 1 : s->pos;
      return;
    }
    // The one place where every decoded statement starts.
    BeginStatement(s->pos);
    switch (s->kind) {
      default:  // DEndOfStream, seen above
        __builtin_unreachable();
      case DHandler:
        cs.pos = s->operands;
        if (s->handler && s->handler()) return;
        break;
      case DLetDouble: {
        const double v = RunNumber(*s->expr);
        std::vector<uint8_t>& pool = st.numScalars[kDouble];
        const size_t off = static_cast<size_t>(static_cast<uint16_t>(s->number)) * 8;
        if (s->number < 0 || off + 8 > pool.size()) Storage::RaiseUndeclared(kDouble, s->number);
        std::memcpy(pool.data() + off, &v, 8);
        break;
      }
      case DLet:
        st.StoreNumScalar(s->type, s->number, RunNumber(*s->expr));
        break;
      case DLetTextAppend:
        if (!RunTextAppend(*s)) {
          cs.pos = s->operands;
          s->handler();
        }
        break;
      case DLetDoublePure:
        LetDoublePure(*s);
        break;
      case DLetInt32Pure:
        LetInt32Pure(*s);
        break;
      case DLetPure: {
        st.StoreNumScalar(s->type, s->number, RunPure(*s->expr));
        cs.pos = s->after;
        break;
      }
      case DLetInt16Pure:
        StoreScalarPure<kInt16>(*s);
        break;
      case DLetSinglePure:
        StoreScalarPure<kSingle>(*s);
        break;
      case DIfPure: {
        cs.pos = RunPureCondition(*s->expr) ? s->after : s->target;
        break;
      }
      case DLetElement: {
        double subs[kMaxDims];
        for (int i = 0; i < s->count; ++i) subs[i] = RunPure(*s->subs[i]);
        const int64_t at = s->descriptor ? NumericElementOffset(s->descriptor, s->type, s->number, subs, s->count)
                                         : st.ElementIndex(s->type, s->number, subs, s->count);
        if (s->expr->pure) {
          st.StoreNumElement(s->type, at, RunPure(*s->expr));
          cs.pos = s->expr->end;
          break;
        }
        st.StoreNumElement(s->type, at, RunNumber(*s->expr));
        break;
      }
      case DLetElementVars:
        LetElementVars(*s);
        break;
      case DIf: {
        const double v = RunNumber(*s->expr);
        if (s->jumpKnown && cs.pos == s->expr->end) {
          cs.pos = v == 0 ? s->target : s->after;
        } else {
          const int32_t j = cs.I32();
          if (v == 0) cs.Jump(j);
        }
        break;
      }
      case DGoto:
        cs.pos = s->target;
        break;
      case DObject: {
        cs.pos = s->operands + 4;
        const DecodedArgumentScope decodedArguments;
        RunWriterRow(*s->row, s->type, s->number, s->count);
        break;
      }
      case DFieldStore:
        StoreField(*s, s->number, true);
        break;
      case DElementFieldStore:
        StoreField(*s, StoredElementEntry(*s), false);
        break;
      case DNext: {
        uint32_t to;
        if (NextStep(*s, to)) {
          cs.pos = to;
          if (to == s->target) {
            DStmt* body = Follow(s, to);
            if (CountedLetBody(*body, *s)) {
              if (DStmt* then = RunCountedLet(s, body)) {
                s = then;
                continue;
              }
            } else if (const LetBody* lets = LetBodyOf(*s, body)) {
              if (DStmt* then = RunCountedBody(s, *lets)) {
                s = then;
                continue;
              }
            }
            s = body;
            continue;
          }
        } else {
          cs.pos = s->operands;
          kw_next();
        }
        break;
      }
      case DResult:
      case DResultPure: {
        if (s->kind == DResultPure) SetResult0Pure(*s->expr);
        else SetResult0(*s->expr);
        // A result is most often followed by the end of its body: that
        // statement runs here, without a turn of the loop.
        DStmt* const end = Follow(s, cs.pos);
        if (end->kind == DExitSub || end->kind == DEndSub) {
          BeginStatement(end->pos);
          EndActivation<InCall>(*end);
          return;
        }
        s = end;
        continue;
      }
      case DEndSub:
      case DExitSub:
        EndActivation<InCall>(*s);
        return;
    }
    s = Follow(s, cs.pos);
  }
}

// The call node (exec/decoded_call.h). Frame FrameDepth takes the values
// (FrameDepth is not negative: checked before the arguments, as the byte
// path does), frame FrameDepth + 1 the arguments of calls made in the body,
// the return stack entry FrameDepth the position after the argument list;
// Frames::room spares the buffers' size checks while the frames fit. One
// argument (the common call) stays in a register on its way to its slot.
template <bool EntryInImage, bool OneArgument>
TAILRUN_NODE_CALL NodeValue BodyCallNode(const TNode* t) {
  CodeStream& cs = rt.code;
  Frames& fr = rt.frames;
  if (fr.depth < 0) RaiseUnbalancedFrames();
  double args[OneArgument ? 1 : kSlotsPerFrame];
  const int n = OneArgument ? 1 : t->b;
  for (int k = 0; k < n; ++k) args[k] = Unbox(t->list[k]->fn(t->list[k]));
  const int32_t f = fr.depth;
  if (f + 1 >= fr.room) MakeFrameRoom(f + 1);
  double* slots = fr.numericArgs.data() + static_cast<size_t>(f) * kSlotsPerFrame;
  if (n == 2) {
    // Stored as such: a copy loop becomes a block move whose start-up costs
    // more than the call's stores.
    slots[0] = args[0];
    slots[1] = args[1];
  } else {
    for (int k = 0; k < n; ++k) slots[k] = args[k];
  }
  const uint32_t ret = t->off[1];
  fr.returnStack[f] = static_cast<int32_t>(ret);
  fr.depth = f + 1;
  const int64_t entry = int64_t{t->off[0]} + 4;
  if constexpr (EntryInImage) {
    // Found inside the image when the call was decoded (the image does not
    // change under a decoded form): no check.
    cs.pos = static_cast<uint32_t>(entry);
    if (platform::StackNearlyExhausted()) RaiseStackOverflow();
    DStmt* s = static_cast<DStmt*>(t->body);
    if (!s || s->pos != cs.pos) t->body = s = Lookup(cs.pos);
    RunFrom<true>(s);
  } else {
    cs.Seek(entry);
    if (platform::StackNearlyExhausted()) RaiseStackOverflow();
    RunDecodedBody(t->body);
  }
  cs.pos = ret;
  return Box(rt.results.num[0]);
}

}  // namespace

NodeFn BodyCallNodeFn(bool entryInImage, int arguments) {
  if (entryInImage) return arguments == 1 ? &BodyCallNode<true, true> : &BodyCallNode<true, false>;
  return arguments == 1 ? &BodyCallNode<false, true> : &BodyCallNode<false, false>;
}

}  // namespace tailrun
