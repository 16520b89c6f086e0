/*
 * Keeps the state of a text console in gScreen and turns screen operations into platform console
 * calls. Video-memory offsets are split into a cell and a half, character or attribute, and
 * applied either to the live console or to one of the page buffers. Colours gather in one
 * attribute that later clears and page prints use. The page cursor is separate from the console's
 * own and stands in for it when the console cannot report a position. Keyboard input is peeked
 * first and then read, so that ReadKey can answer at once when nothing is waiting.
 */
#include "console/console_screen.h"

#include <cstring>

#include "runtime/reset_registry.h"

namespace tailrun {

ConsoleScreen gScreen;

namespace {
bool ValidPage(int page) { return page >= 0 && page < kPages; }

// The cell index and the part (character or attribute) of a video-memory
// offset: offset 2c is the character of cell c, 2c + 1 its attribute.
int CellOf(uint16_t offset) { return (offset & ~1) / 2; }

// A new run starts with attribute 7, the page cursor at (0, 0) and empty
// pages, on the console as ConsoleStart took it.
void ResetScreenState() {
  // The open flag must outlive the wholesale assignment below, because a reset does not call
  // ConsoleOpen again.
  const bool open = gScreen.open;
  gScreen = ConsoleScreen{};
  gScreen.open = open;
}
const StateReset kScreenReset(ResetStage::Registers, ResetScreenState);
}  // namespace

void ConsoleStart() {
  gScreen = ConsoleScreen{};
  gScreen.open = platform::ConsoleOpen();
}

void SetCursorSize(int32_t size) { platform::ConsoleSetCursorSize(size); }

void SavePage(int page) {
  // A page number outside 0 to 7 is ignored without an error, here and in the other page
  // functions.
  if (!ValidPage(page)) return;
  platform::ConsoleReadCells(0, 0, kScreenColumns, kScreenRows, gScreen.pages[page]);
}

void CopyPage(int source, int target) {
  if (!ValidPage(source) || !ValidPage(target)) return;
  // Target 0 means the visible screen, so the cells go to the console and buffer 0 stays as it
  // was. CopyPage(0, 0) therefore draws what SavePage(0) stored.
  if (target != 0) {
    if (source != target) std::memcpy(gScreen.pages[target], gScreen.pages[source], sizeof gScreen.pages[0]);
  } else {
    platform::ConsoleWriteCells(0, 0, kScreenColumns, kScreenRows, gScreen.pages[source]);
  }
}

void PokeScreen(uint16_t offset, uint16_t value) {
  if (offset > 4000) return;
  int b = offset & ~1;
  // A row is 80 cells of 2 bytes, 160 in all. Offset 163 gives b = 162, row 1, column 1, and being
  // odd it names the attribute.
  int row = b / 160, column = (b / 2) % kScreenColumns;
  platform::ConsoleCell cell;
  // The cell is read first because only one half changes and the write puts back both.
  platform::ConsoleReadCells(column, row, 1, 1, &cell);
  if (offset & 1) cell.attr = value;
  else cell.ch = static_cast<uint8_t>(value);
  platform::ConsoleWriteCells(column, row, 1, 1, &cell);
}

uint16_t PeekScreen(uint16_t offset) {
  if (offset > 4000) return 0;
  int b = offset & ~1;
  platform::ConsoleCell cell;
  platform::ConsoleReadCells((b / 2) % kScreenColumns, b / 160, 1, 1, &cell);
  return (offset & 1) ? cell.attr : cell.ch;
}

void PokePage(int page, uint16_t offset, uint16_t value) {
  // Offset 4000 is allowed: it falls in cell 2000, the spare one at the end of each page buffer.
  if (!ValidPage(page) || offset > 4000) return;
  platform::ConsoleCell& cell = gScreen.pages[page][CellOf(offset)];
  if (offset & 1) cell.attr = value;
  else cell.ch = static_cast<uint8_t>(value);
}

uint16_t PeekPage(int page, uint16_t offset) {
  if (!ValidPage(page) || offset > 4000) return 0;
  const platform::ConsoleCell& cell = gScreen.pages[page][CellOf(offset)];
  return (offset & 1) ? cell.attr : cell.ch;
}

void PrintToPage(int page, const std::string& text) {
  if (ValidPage(page)) {
    // No wrap: the cells simply continue into the next row; writes past the
    // last cell of the page are dropped.
    long start = static_cast<long>(gScreen.pageRow) * kScreenColumns + gScreen.pageColumn;
    for (size_t i = 0; i < text.size(); ++i) {
      long c = start + static_cast<long>(i);
      if (c < 0 || c >= kPageCells) break;
      gScreen.pages[page][c].ch = static_cast<uint8_t>(text[i]);
      gScreen.pages[page][c].zero = 0;
      gScreen.pages[page][c].attr = gScreen.textAttribute;
    }
  }
  // The column moves on by the whole length, even for an invalid page or dropped cells, and the
  // row stays. From row 0, column 78, five characters leave column 83, so the next text starts in
  // cell 83, which is row 1, column 3.
  gScreen.pageColumn = static_cast<uint16_t>(gScreen.pageColumn + text.size());
}

void Locate(uint8_t column, uint8_t row) {
  gScreen.pageColumn = static_cast<uint16_t>(column - 1);
  gScreen.pageRow = static_cast<uint16_t>(row - 1);
  platform::ConsoleSetCursor(column - 1, row - 1);
}

int CursorColumn() {
  int column, row;
  return platform::ConsoleGetCursor(column, row) ? column + 1 : gScreen.pageColumn + 1;
}

int CursorRow() {
  int column, row;
  return platform::ConsoleGetCursor(column, row) ? row + 1 : gScreen.pageRow + 1;
}

void ClearScreen() {
  // The fill takes the current attribute, so colours must be set before clearing.
  platform::ConsoleFill(gScreen.textAttribute);
  Locate(1, 1);
}

void SetForeground(uint8_t colour) {
  // The low four bits are the foreground and the next four the background: colour 4 on attribute
  // 23 (background 1, foreground 7) gives 20.
  gScreen.textAttribute = static_cast<uint16_t>((colour & 15) | (gScreen.textAttribute & 240));
  platform::ConsoleSetAttribute(gScreen.textAttribute);
}

void SetBackground(uint8_t colour) {
  gScreen.textAttribute = static_cast<uint16_t>((colour * 16) | (gScreen.textAttribute & 15));
  platform::ConsoleSetAttribute(gScreen.textAttribute);
}

void SetTitle(const std::string& title) { platform::ConsoleSetTitle(title); }

bool KeyPressed() {
  platform::ConsoleInputEvent e;
  // Only peeks, so the key event stays queued for ReadKey.
  if (platform::ConsolePeekInput(e) && e.isKey) return true;
  platform::ConsoleFlushInput();
  return false;
}

namespace {
// Ctrl, left and right Shift, Alt, Caps Lock, Num Lock, Scroll Lock.
bool IsModifierScan(uint16_t sc) {
  return sc == 29 || sc == 42 || sc == 54 || sc == 56 || sc == 58 || sc == 69 || sc == 70;
}
constexpr uint32_t kEnhancedKey = 256;
}  // namespace

int16_t ReadKey(uint8_t keyMode) {
  for (;;) {
    // Asked on each pass, so that the read below is reached only with a key event pending. Key
    // releases are consumed and skipped by the loop.
    if (!KeyPressed()) return 0;
    platform::ConsoleInputEvent e;
    if (!platform::ConsoleReadInput(e)) return 0;
    if (!e.isKey || !e.keyDown) continue;
    const int16_t minusScan = static_cast<int16_t>(-static_cast<int>(e.scanCode));
    if (e.controlState == 0) return e.ch != 0 ? static_cast<int16_t>(e.ch) : minusScan;
    // With the enhanced flag alone, the scan code wins even if the key has a character. With any
    // further state bit set, the character is preferred again.
    if (e.controlState == kEnhancedKey) return minusScan;
    if (e.ch != 0) return static_cast<int16_t>(e.ch);
    if (keyMode != 0) return minusScan;
    return IsModifierScan(e.scanCode) ? 0 : minusScan;
  }
}

}  // namespace tailrun
