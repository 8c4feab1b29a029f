// GameMain: start-up of the process and the endless main loop.
#include "program/GameMain.h"

#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/JString.h"
#include "foundation/Log.h"
#include "foundation/PerformanceMonitor.h"
#include "frames/DeferredCaches.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "platform/CommandLine.h"
#include "program/ProgramVideo.h"
#include "program/RoundSetInstall.h"
#include "program/Tavolin.h"
#include "shell/EventPump.h"
#include "shell/FrameRateCounter.h"
#include "shell/GameBase.h"
#include "shell/StartUpAlert.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int g_argc = 0;
char** g_argv = nullptr;

namespace
{
// The longest the loop sleeps between turns: a little over one step of the game's 60 a second.
constexpr u32 kMaxSleepMs = 20;

void (*g_pSleep)(u32) = nullptr;
volatile sig_atomic_t g_CrashCount = 0;

void CrashSignalHandler(int)
{
    // A second fault while the first is being handled returns; the first ends the process at once.
    g_CrashCount = g_CrashCount + 1;
    if (g_CrashCount == 1) _exit(42);
}
} // namespace

void FillCommandLineArguments(int argc, char** argv)
{
    if (argc > 1)
        SetCommandLineArguments(argc - 1, argv + 1);
    else
        SetCommandLineArguments(0, nullptr);
}

void SetMainLoopSleep(void (*pSleep)(u32 Milliseconds))
{
    g_pSleep = pSleep;
}

void RunMainLoopTurn()
{
    StartRootPerformanceMonitor();
    PumpSDLEvents();
    if (CGameBase* pGame = GetCurrentGame())
    {
        const u64 Start = FrameRateCounter::Now();
        const float Due = pGame->Tick();
        // Sleep until the next step is due, counted from the tick's start (its updates and draw took part of the
        // wait), rather than wake a thousand times a second to find nothing due. Rounded up, so the next turn finds
        // a step; capped, so events are still pumped often under a slow step. A game stepping off the clock
        // (profiling, fixed steps) runs flat out.
        const double Spent = static_cast<double>(FrameRateCounter::Now() - Start) / 1000.0;
        const double Wait = std::min(static_cast<double>(Due) * 1000.0 - Spent, static_cast<double>(kMaxSleepMs));
        // The cache files the start-up left are written in the time the loop would sleep, one build a turn.
        const bool bWroteCache = Wait > 0.0 && WriteNextDeferredCache();
        if (!bWroteCache && pGame->m_UseRealTime && !g_bProfiling && Wait > 0.0)
            (g_pSleep ? g_pSleep : SDL_Delay)(static_cast<u32>(std::ceil(Wait)));
    }
    StopRootPerformanceMonitor();
}

bool StartProgram(int argc, char** argv, int* pExitStatus)
{
    g_argc = argc;
    g_argv = argv;
    if (pExitStatus) *pExitStatus = 1;
    FillCommandLineArguments(argc, argv);
    // Before SDL starts, which then keeps these in place of its own: a stop signal is no window close. SDL's display
    // handlers chain to the ones they find, so a lost display reaches the program's.
    InstallStopSignalHandlers();
    InstallDisplayErrorHandlers();
    // Started from a launcher whose display went away, SDL would draw the game into a terminal that is not there.
    if (WouldRunUnseen())
    {
        const char* Display = std::getenv("DISPLAY");
        Log(ELogLevel::Error,
            "No display could be opened (DISPLAY %s%s%s) and there is no terminal: the game does not start.",
            Display ? "is \"" : "is not set", Display ? EscapeForReport(Display, 256).GetpChars() : "",
            Display ? "\"" : "");
        return false;
    }
    // One game per user data folder, taken before anything is written or swept in it: two games would write their
    // records over each other's, and a second start's sweep would take the running game's unfinished installs and
    // keeps. A start on a folder another game holds installs what it was given for that game, says so and ends,
    // writing nothing else.
    if (HalLockUserDataFolder() == EUserDataFolderLock::HeldElsewhere)
    {
        InstallRoundSetFilesForRunningGame(argc, argv);
        // Stopped during a question: the pump's quit sequence ends the process.
        if (IsStopSignalled()) PumpSDLEvents();
        SDL_Quit();
        if (pExitStatus) *pExitStatus = 0;
        return false;
    }
    // A set opened from the desktop arrives here; its questions are asked in a window of their own.
    RemoveUnfinishedRoundSetInstalls();
    RemoveUnfinishedUnsavedRoundSets();
    for (int i = 0; i < argc && !IsStopSignalled(); ++i)
        if (IsRoundSetArgument(argv[i])) InstallRoundSetFile(argv[i]);
    // Stopped during a question: the start ends here, without the game (the pump's quit sequence ends the process).
    if (IsStopSignalled())
    {
        PumpSDLEvents();
        return false;
    }

    if (SDL_Init(SDL_INIT_VIDEO) < 0)
    {
        Log(ELogLevel::Error, "SDL_Init() failed: %s", SDL_GetError());
        return false;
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
    // What is built from source images at start-up leaves its cache files for the main loop's spare time: the main
    // menu comes sooner on a first start.
    SetCacheWritesDeferred(true);
    SetupGame(ApplyProgramVideoSettings);
    SetCacheWritesDeferred(false);
    ResumeFileOpenCallback();
    return true;
}

int GameMain(int argc, char** argv)
{
    int Status = 1;
    if (!StartProgram(argc, argv, &Status)) return Status;
    for (;;)
        RunMainLoopTurn();
}
