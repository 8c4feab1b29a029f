// PumpSDLEvents: drains the platform's events into the keyboard and mouse state, runs the global shortcuts and
// ends the program on a quit event.
#pragma once

#include "foundation/Types.h"

// Called once per main-loop turn, and by code that waits or loads for long. Shortcuts: Ctrl+G toggles the input
// grab, Alt+Return toggles full screen, Meta+Q or Ctrl+Q asks to quit, Ctrl+Down and Ctrl+Up turn the wheel.
// Buttons arrive as pressed, whatever the modifiers. Does not return after a quit event the game did not refuse, nor
// after a stop signal. Does nothing while the quit sequence runs (a long save inside the game's quit hook pumps).
void PumpSDLEvents();

// SIGTERM, SIGINT and SIGHUP (the terminal closed) end the program through the quit sequence at the next pump,
// without asking the game: nobody is there to answer, and a refusal would leave the program running. SDL would turn
// the first two into a window close, which the game may refuse, so the program installs these before it starts SDL
// (SDL keeps a handler it finds in place). Interrupted system calls are not restarted: a start blocked in an open or a
// read of a pipe or a terminal sees the signal.
void InstallStopSignalHandlers();
// The display's own ways of ending the program, installed before SDL starts (SDL chains to the handlers it finds). A
// failed request (the window destroyed by another client) is reported as Xlib reports it and counts as a stop signal
// whose quit sequence ends the process with status 1. A lost connection cannot wait for the next pump (Xlib ends the
// process when its handler returns): the quit sequence's saving part runs at once, without SDL or the display, and
// the process ends with status 1, whatever SetProcessExitFunction set. A write to a display already gone fails
// rather than ends the process (SIGPIPE), so that it too reaches the lost connection's handler.
void InstallDisplayErrorHandlers();
// Whether a stop signal (or a failed display request) arrived; code that waits outside the pump (the start-up alert)
// stops waiting then.
bool IsStopSignalled();
// Waits until Descriptor has something to read (or its end); false, at once, when a stop signal arrived before or
// during the wait.
bool WaitForInputUnlessStopped(int Descriptor);

// Whether the application has input focus (always while in full screen).
bool IsApplicationActive();

// Run by the quit sequence before the sound fades out and the platform closes: the game closes its editors and
// saves its records here, and answers whether all its work was saved or kept; when not, the process ends with status
// 1 (a quit or a stop signal that would have ended it with 0). Null (the default) runs nothing.
void SetQuitHook(bool (*pHook)());
// Asked when the player asks to quit (the window's close box, Meta+Q or Ctrl+Q, the game's own quit command, all a
// quit event) before the quit sequence runs: false refuses the quit, the hook having told the player why. Null (the
// default) always quits. A stop signal is not asked.
void SetQuitRequestHook(bool (*pHook)());
// The millisecond clock of the double-click timing; null restores SDL_GetTicks.
void SetEventPumpClock(u32 (*pClock)());
// How the quit sequence ends the process; null restores _exit, which runs no destructors or exit handlers. When a
// replacement returns, the pump returns.
void SetProcessExitFunction(void (*pExit)(int Status));
