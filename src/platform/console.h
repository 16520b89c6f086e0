// The process's console as character cells: the few console functions the
// console screen unit needs. In a process without a console (a windowed
// process, the host build) Available() is false and the screen unit does
// nothing visible.
#pragma once
#include <cstdint>
#include <string>

namespace tailrun::platform {

// One character cell: a character byte, a zero byte, a 16-bit attribute.
struct ConsoleCell {
  uint8_t ch = 0;
  uint8_t zero = 0;
  uint16_t attr = 0;
};

// Takes the standard handles of a console process, switches the file
// functions to the OEM code page and discards pending input. Returns whether
// there is a console to work on.
bool ConsoleOpen();

void ConsoleSetAttribute(uint16_t attr);
void ConsoleSetCursor(int column, int row);
// The cursor position, 0-based; false when the console cannot tell.
bool ConsoleGetCursor(int& column, int& row);
void ConsoleSetCursorSize(int32_t percent);  // below 1: hidden
// Reads or writes a rectangle of width x height cells at (column, row).
void ConsoleReadCells(int column, int row, int width, int height, ConsoleCell* cells);
void ConsoleWriteCells(int column, int row, int width, int height, const ConsoleCell* cells);
// Fills the whole screen buffer with spaces in the attribute.
void ConsoleFill(uint16_t attr);
void ConsoleSetTitle(const std::string& title);

// One console input event as the key reader sees it.
struct ConsoleInputEvent {
  bool isKey = false;
  bool keyDown = false;
  uint8_t ch = 0;
  uint16_t scanCode = 0;
  uint32_t controlState = 0;
};
// Looks at the first pending console input event without taking it; false
// when there is none.
bool ConsolePeekInput(ConsoleInputEvent& e);
// Takes the first pending event; false when there is none.
bool ConsoleReadInput(ConsoleInputEvent& e);
// Discards all pending console input.
void ConsoleFlushInput();

}  // namespace tailrun::platform
