// The host build has no character-cell console of its own: the screen
// operations have no visible effect there, as in a windowed process.
#include "platform/console.h"

namespace tailrun::platform {

bool ConsoleOpen() { return false; }
void ConsoleSetAttribute(uint16_t) {}
void ConsoleSetCursor(int, int) {}
bool ConsoleGetCursor(int&, int&) { return false; }
void ConsoleSetCursorSize(int32_t) {}
void ConsoleReadCells(int, int, int width, int height, ConsoleCell* cells) {
  for (int i = 0; i < width * height; ++i) cells[i] = ConsoleCell{};
}
void ConsoleWriteCells(int, int, int, int, const ConsoleCell*) {}
void ConsoleFill(uint16_t) {}
void ConsoleSetTitle(const std::string&) {}
bool ConsolePeekInput(ConsoleInputEvent&) { return false; }
bool ConsoleReadInput(ConsoleInputEvent&) { return false; }
void ConsoleFlushInput() {}

}  // namespace tailrun::platform
