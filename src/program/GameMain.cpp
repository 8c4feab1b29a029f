// GameMain: start-up of the process and the endless main loop.
#include "program/GameMain.h"

#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/JString.h"
#include "foundation/PerformanceMonitor.h"
#include "game/Tavolin.h"
#include "program/ProgramVideo.h"
#include "program/RoundSetInstall.h"
#include "shell/CommandLine.h"
#include "shell/EventPump.h"
#include "shell/GameBase.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int g_argc = 0;
char** g_argv = nullptr;

namespace
{
volatile sig_atomic_t g_CrashCount = 0;

void CrashSignalHandler(int)
{
    // A second fault while the first is being handled returns; the first ends the process at once.
    g_CrashCount = g_CrashCount + 1;
    if (g_CrashCount == 1) _exit(42);
}
} // namespace

void FillCommandLineText(int argc, char** argv)
{
    CJString Text;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1) Text += ' ';
        Text += argv[i];
    }
    SetCommandLineText(Text.GetpChars());
}

void RunMainLoopTurn()
{
    StartRootPerformanceMonitor();
    PumpSDLEvents();
    if (CGameBase* pGame = GetCurrentGame())
    {
        const u32 Before = pGame->m_UpdateCount;
        pGame->Tick();
        // Nothing was due: give the processor back for a moment rather than spin on the clock.
        if (pGame->m_UpdateCount == Before) SDL_Delay(1);
    }
    StopRootPerformanceMonitor();
}

int GameMain(int argc, char** argv)
{
    g_argc = argc;
    g_argv = argv;
    FillCommandLineText(argc, argv);
    for (int i = 0; i < argc; ++i)
        if (IsRoundSetArgument(argv[i])) InstallRoundSetFile(argv[i]);

    if (SDL_Init(SDL_INIT_VIDEO) < 0)
    {
        std::fprintf(stderr, "ERROR: SDL_Init() failed: %s\n", SDL_GetError());
        return 1;
    }
    struct sigaction Action = {};
    Action.sa_handler = CrashSignalHandler;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = 0;
    sigaction(SIGSEGV, &Action, nullptr);
    sigaction(SIGILL, &Action, nullptr);
    sigaction(SIGBUS, &Action, nullptr);

    HalChangeToApplicationFolder();
    SuspendFileOpenCallback();
    SetupGame(ApplyProgramVideoSettings);
    ResumeFileOpenCallback();
    for (;;)
        RunMainLoopTurn();
}
