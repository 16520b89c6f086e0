// The character-cell console screen: an 80 x 25 text display with colours,
// cursor placement and size, clearing, video-memory pokes, and seven
// off-screen page buffers. Works on the process's own console; without one
// the operations change only the buffers and have no visible effect.
#pragma once
#include <cstdint>
#include <string>

#include "platform/console.h"

namespace tailrun {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kPageCells = 2001;  // 2000 for the screen, one spare
inline constexpr int kPages = 8;

struct ConsoleScreen {
  bool open = false;
  uint16_t textAttribute = 7;
  uint16_t pageColumn = 0;  // where PrintToPage writes, 0-based
  uint16_t pageRow = 0;
  platform::ConsoleCell pages[kPages][kPageCells] = {};
};

extern ConsoleScreen gScreen;

// At start-up of a console process: take the console, attribute 7, page
// cursor at (0, 0).
void ConsoleStart();

void SetCursorSize(int32_t size);
void SavePage(int page);
void CopyPage(int source, int target);
void PokeScreen(uint16_t offset, uint16_t value);
uint16_t PeekScreen(uint16_t offset);
void PokePage(int page, uint16_t offset, uint16_t value);
uint16_t PeekPage(int page, uint16_t offset);
void PrintToPage(int page, const std::string& text);
// Column and row 1-based, as bytes.
void Locate(uint8_t column, uint8_t row);
int CursorColumn();
int CursorRow();
void ClearScreen();
void SetForeground(uint8_t colour);
void SetBackground(uint8_t colour);
void SetTitle(const std::string& title);
// Whether the first pending console input event is a key event (pressed or
// released); any other event discards all pending input.
bool KeyPressed();
// The next key pressed, as a signed 16-bit code: the character, or minus
// the scan code for keys without one; 0 when no key is waiting. With
// keyMode nonzero, modifier and lock keys are reported too.
int16_t ReadKey(uint8_t keyMode);

}  // namespace tailrun
