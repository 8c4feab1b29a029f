// Key codes and names, and the platform pointer, cursor and input grab.
#pragma once

#include <SDL.h>

// The engine key code of a key event: fixed codes for navigation and function keys (Home 5, Up 6, Page Up 7,
// Backspace 8, Down 10, Left 11, Right 12, Return and keypad Enter 13, End 14, Page Down 15, Insert 16,
// Delete 17, F1 19, F2 30, F4 20, F5 2, F6 28, F7 21, F8 23, F9 29, F10 25, F11 26), otherwise the event's
// 16-bit character (0 when it carries none).
int TranslateSDLKey(const SDL_KeyboardEvent& Event);
// The display name of a key given by PC scan code (set 1, extended keys plus 256); null for other codes.
const char* HalGetKeyName(int ScanCode);
// The platform key at the place of a PC scan code (set 1, extended keys plus 256); SDLK_UNKNOWN for other codes.
SDLKey HalGetKeyOfScanCode(int ScanCode);
// The engine key code the key at a PC scan code produces without modifiers (a letter's small character); 0 when
// it produces none (modifier and lock keys, keys outside the US layout).
unsigned HalGetEngineKeyOfScanCode(int ScanCode);
// The display name of an engine key code (the platform key that produces it); null when no key does.
const char* HalGetEngineKeyName(unsigned Key);

// Each does nothing until the video subsystem runs, nor while the display is out of reach (below).
void HalSetPointerPosition(int X, int Y);
void HalShowSystemCursor();
void HalHideSystemCursor();
// Holds the pointer and keys in the game's window. Never waits: false, with nothing grabbed, while another program
// holds the pointer (or the window is not shown); the caller asks again later.
bool HalGrabInput();
void HalReleaseInput();
// While set, the pointer, cursor and grab calls leave the display alone: the program is ending, and its display is
// gone (the connection lost) or about to be closed by SDL.
void HalSetDisplayOutOfReach(bool bOutOfReach);
