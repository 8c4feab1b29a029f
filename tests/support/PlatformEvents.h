// Synthetic platform input for tests: keys, buttons and pointer motion queued as SDL would queue them, for the event
// pump to read, and the modifier keys held as the platform's keyboard state reports them.
#pragma once

#include <SDL.h>

// Queues a key press or release; Character is what the platform reports as typed (0 for releases).
void PushPlatformKey(bool bDown, SDLKey Key, int Mods, Uint16 Character);
// Queues a press and a release of Key.
void PushPlatformKeyStroke(SDLKey Key, int Mods, Uint16 Character);
void PushPlatformButton(bool bDown, Uint8 Button, int x, int y);
void PushPlatformMotion(int x, int y);
// The modifiers the platform reports as held from now on (KMOD_NONE lets go of them all).
void HoldPlatformModifiers(int Mods);
