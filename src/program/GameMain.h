// GameMain: the program's entry after the shell: round-set installs, video, signals, set-up and the main loop.
#pragma once

#include "foundation/Types.h"

extern int g_argc;
extern char** g_argv;

// Returns the status StartProgram gives when the game does not start; otherwise it never returns (the quit path
// ends the process).
int GameMain(int argc, char** argv);
// Everything GameMain does before its loop. False when the game does not start, with *pExitStatus (when given) the
// status the process ends with: 1 when there is no display to be seen on or the video layer cannot be started, 0
// when the game already runs on the user data folder (what this start was given was installed for that game).
bool StartProgram(int argc, char** argv, int* pExitStatus = nullptr);
// The arguments the switch tests read: those after the program's name, each whole.
void FillCommandLineArguments(int argc, char** argv);
// One turn of the main loop: events, then the current game's tick, then a sleep until its next step is due (at
// most 20 ms).
void RunMainLoopTurn();
// How the loop sleeps; null restores SDL_Delay.
void SetMainLoopSleep(void (*pSleep)(u32 Milliseconds));
