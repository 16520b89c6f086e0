// The console screen statements: colours, cursor, clearing, title, pages
// and video-memory pokes.
#include "console/console_screen.h"
#include "exec/executor.h"
#include "exec/print_format.h"
#include "expr/evaluator.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

namespace {
// Keeps the low eight bits after rounding, so an out-of-range operand wraps: 257 gives 1 and -1
// gives 255.
uint8_t ByteOf(double v) { return static_cast<uint8_t>(Round32(v)); }
}  // namespace

bool kw_color() {
  CodeStream& cs = rt.code;
  // A marker byte goes before each operand, and kEndMark in place of the foreground means that
  // only the background expression follows.
  if (cs.U8() != kEndMark) {
    SetForeground(ByteOf(EvalNumber()));
    if (cs.U8() != kEndMark) SetBackground(ByteOf(EvalNumber()));
  } else {
    SetBackground(ByteOf(EvalNumber()));
  }
  return false;
}

bool kw_locate() {
  CodeStream& cs = rt.code;
  if (cs.U8() != kEndMark) {
    uint8_t row = ByteOf(EvalNumber());
    // The byte after the row tells what follows: kEndMark nothing, 2 an omitted column with the
    // cursor size next, other values the column.
    uint8_t m2 = cs.U8();
    if (m2 == kEndMark) {
      Locate(static_cast<uint8_t>(CursorColumn()), row);
    } else if (m2 == 2) {
      Locate(static_cast<uint8_t>(CursorColumn()), row);
      SetCursorSize(Trunc32(EvalNumber()));
    } else {
      uint8_t column = ByteOf(EvalNumber());
      Locate(column, row);
      if (cs.U8() != kEndMark) SetCursorSize(Trunc32(EvalNumber()));
    }
  } else if (cs.U8() != kEndMark) {
    uint8_t column = ByteOf(EvalNumber());
    Locate(column, static_cast<uint8_t>(CursorRow()));
    if (cs.U8() != kEndMark) SetCursorSize(Trunc32(EvalNumber()));
  } else {
    // Row and column are both omitted here, so the size expression follows the two end marks
    // directly.
    SetCursorSize(Trunc32(EvalNumber()));
  }
  return false;
}

bool kw_cls() {
  ClearScreen();
  return false;
}

bool kw_console_title() {
  SetTitle(EvalText());
  return false;
}

bool kw_pcopy() {
  int32_t source = Round32(EvalNumber());
  int32_t target = Round32(EvalNumber());
  if (source != 0) CopyPage(source, target);
  else SavePage(target);
  return false;
}

bool kw_poke_screen() {
  int32_t offset = Round32(EvalNumber());
  int32_t value = Round32(EvalNumber());
  PokeScreen(static_cast<uint16_t>(offset), static_cast<uint16_t>(value));
  return false;
}

bool kw_poke_page() {
  // A page number of 8 or more wraps round: 9 selects page 1, and 8 gives 0, which writes to the
  // screen instead of a page.
  int32_t page = Round32(EvalNumber()) % 8;
  int32_t offset = Round32(EvalNumber());
  int32_t value = Round32(EvalNumber());
  if (page == 0) PokeScreen(static_cast<uint16_t>(offset), static_cast<uint16_t>(value));
  else PokePage(page, static_cast<uint16_t>(offset), static_cast<uint16_t>(value));
  return false;
}

bool kw_print_page() {
  int32_t page = static_cast<uint8_t>(Round32(EvalNumber()));
  // The cast has already cut the number to 0..255, so 259 prints to page 3, while 8 falls back to
  // the text channel.
  if (page > 7) page = 0;
  double n;
  std::string s;
  uint8_t kind = ExpressionEvaluator(n, s);
  // Read before the branch so that both kinds of output leave the position after the statement.
  bool lineEnd = rt.code.U8() != kEndMark;
  if (page == 0) {
    PrintToTextChannel(n, s, kind, lineEnd);
    return false;
  }
  if (kind != 1) s = FormatNumberAsText(n);
  PrintToPage(page, s);
  if (lineEnd) {
    gScreen.pageColumn = 0;
    ++gScreen.pageRow;
  }
  return false;
}

bool kw_key_mode() {
  rt.keyMode = rt.code.U8();
  return false;
}

}  // namespace tailrun
