/*
 * Works on the process's console through the Win32 console API and translates between the portable
 * cell and event structs and the system's records. ConsoleOpen has to succeed first: it stores the
 * standard handles and sets gOpen, which the other functions test before they touch the console.
 * Until then settings and writes do nothing, queries return false and a cell read delivers zeroed
 * cells.
 */
#include <windows.h>

#include <vector>

#include "platform/console.h"
#include "platform/platform.h"

namespace tailrun::platform {

namespace {
HANDLE gOut = nullptr;
HANDLE gIn = nullptr;
bool gOpen = false;
}  // namespace

bool ConsoleOpen() {
  if (!IsConsoleProcess()) return false;
  gIn = GetStdHandle(STD_INPUT_HANDLE);
  gOut = GetStdHandle(STD_OUTPUT_HANDLE);
  SetFileApisToOEM();
  FlushConsoleInputBuffer(gIn);
  gOpen = true;
  return true;
}

void ConsoleSetAttribute(uint16_t attr) {
  if (gOpen) SetConsoleTextAttribute(gOut, attr);
}

void ConsoleSetCursor(int column, int row) {
  if (gOpen) SetConsoleCursorPosition(gOut, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)});
}

bool ConsoleGetCursor(int& column, int& row) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!gOpen || !GetConsoleScreenBufferInfo(gOut, &info)) return false;
  column = info.dwCursorPosition.X;
  row = info.dwCursorPosition.Y;
  return true;
}

void ConsoleSetCursorSize(int32_t percent) {
  if (!gOpen) return;
  CONSOLE_CURSOR_INFO info;
  info.bVisible = percent >= 1;
  // The system takes sizes from 1 to 100 even for a hidden cursor, so 0 becomes size 1 and
  // invisible, and 250 becomes 100.
  info.dwSize = percent >= 1 ? (percent > 100 ? 100 : static_cast<DWORD>(percent)) : 1;
  SetConsoleCursorInfo(gOut, &info);
}

void ConsoleReadCells(int column, int row, int width, int height, ConsoleCell* cells) {
  std::vector<CHAR_INFO> buf(static_cast<size_t>(width) * height);
  // Right and bottom are inclusive, hence the -1: column 10 with width 5 covers columns 10 to 14.
  SMALL_RECT r{static_cast<SHORT>(column), static_cast<SHORT>(row), static_cast<SHORT>(column + width - 1),
               static_cast<SHORT>(row + height - 1)};
  bool ok = gOpen && ReadConsoleOutputA(gOut, buf.data(), COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)},
                                        COORD{0, 0}, &r);
  // The caller's array is filled completely even when the read failed, so it holds no leftover
  // contents.
  for (size_t i = 0; i < buf.size(); ++i) {
    cells[i].ch = ok ? static_cast<uint8_t>(buf[i].Char.AsciiChar) : 0;
    cells[i].zero = 0;
    cells[i].attr = ok ? buf[i].Attributes : 0;
  }
}

void ConsoleWriteCells(int column, int row, int width, int height, const ConsoleCell* cells) {
  if (!gOpen) return;
  std::vector<CHAR_INFO> buf(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < buf.size(); ++i) {
    // Char is a union: clearing the wide member first zeroes the byte that the AsciiChar store
    // leaves alone.
    buf[i].Char.UnicodeChar = 0;
    buf[i].Char.AsciiChar = static_cast<CHAR>(cells[i].ch);
    buf[i].Attributes = cells[i].attr;
  }
  SMALL_RECT r{static_cast<SHORT>(column), static_cast<SHORT>(row), static_cast<SHORT>(column + width - 1),
               static_cast<SHORT>(row + height - 1)};
  WriteConsoleOutputA(gOut, buf.data(), COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                      &r);
}

void ConsoleFill(uint16_t attr) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!gOpen || !GetConsoleScreenBufferInfo(gOut, &info)) return;
  // dwSize is the whole buffer, not the visible window: 80 columns by 300 rows give 24000 cells,
  // filled from the top left across row ends.
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterA(gOut, ' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(gOut, attr, cells, COORD{0, 0}, &done);
}

void ConsoleSetTitle(const std::string& title) {
  if (gOpen) SetConsoleTitleA(title.c_str());
}

namespace {
// A mouse, focus or resize event comes out with isKey false and zero fields, but the callers still
// report it as an event.
void FromRecord(const INPUT_RECORD& r, ConsoleInputEvent& e) {
  e = ConsoleInputEvent{};
  if (r.EventType != KEY_EVENT) return;
  e.isKey = true;
  e.keyDown = r.Event.KeyEvent.bKeyDown != 0;
  e.ch = static_cast<uint8_t>(r.Event.KeyEvent.uChar.AsciiChar);
  e.scanCode = r.Event.KeyEvent.wVirtualScanCode;
  e.controlState = r.Event.KeyEvent.dwControlKeyState;
}
}  // namespace

bool ConsolePeekInput(ConsoleInputEvent& e) {
  INPUT_RECORD r;
  DWORD n = 0;
  if (!gOpen || !PeekConsoleInputA(gIn, &r, 1, &n) || n == 0) return false;
  FromRecord(r, e);
  return true;
}

bool ConsoleReadInput(ConsoleInputEvent& e) {
  INPUT_RECORD r;
  DWORD n = 0;
  // ReadConsoleInputA waits for an event, while the peek returns at once with n == 0 on an empty
  // queue; a caller that must not wait peeks first.
  if (!gOpen || !ReadConsoleInputA(gIn, &r, 1, &n) || n == 0) return false;
  FromRecord(r, e);
  return true;
}

void ConsoleFlushInput() {
  if (gOpen) FlushConsoleInputBuffer(gIn);
}

}  // namespace tailrun::platform
