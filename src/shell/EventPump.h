// PumpSDLEvents: drains the platform's events into the keyboard and mouse state, runs the global shortcuts and
// ends the program on a quit event.
#pragma once

#include "foundation/Types.h"

// Called once per main-loop turn, and by code that waits or loads for long. Shortcuts: Ctrl+G toggles the input
// grab, Alt+Return toggles full screen, Meta+Q or Ctrl+Q quits, Ctrl+Down and Ctrl+Up turn the wheel. Buttons
// arrive as pressed, whatever the modifiers. Does not return after a quit event.
void PumpSDLEvents();

// Whether the application has input focus (always while in full screen).
bool IsApplicationActive();

// Run by the quit sequence before the sound fades out and the platform closes: the game closes its editors and
// saves its records here. Null (the default) runs nothing.
void SetQuitHook(void (*pHook)());
// Asked when Meta+Q or Ctrl+Q is pressed, before the quit event is queued: false refuses the quit, the hook having
// told the player why. Null (the default) always quits. Closing the window is not asked.
void SetQuitKeyHook(bool (*pHook)());
// The millisecond clock of the double-click timing; null restores SDL_GetTicks.
void SetEventPumpClock(u32 (*pClock)());
// How the quit sequence ends the process; null restores _exit, which runs no destructors or exit handlers. When a
// replacement returns, the pump returns.
void SetProcessExitFunction(void (*pExit)(int Status));
