/* The C twin of empty_window.tasm: a windowed program that ends at once. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) { return 0; }
