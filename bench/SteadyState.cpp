// Steady states: the processor time the running game takes per second of play, at the main menu left alone (once the
// backdrop's bricks are laid: the menu stays so from then on), in play with the test pilot at the controls, under
// the pause menu and in the level editor left at rest over the first round, with the main thread's share (the rest
// is sound), the presents, the pixels handed to the display and the pixels that changed on it per second. Each run is
// a new process of this program running the game's own start-up and main loop in real time (60 pictures a second,
// sleeping between them) from an install folder of its own, under the dummy video driver and, when DISPLAY names an X
// display, under X too. Beside them, in the same run and under the same driver: the bare loop (the same window, paced
// at 60 a second, presenting nothing), the loop presenting one changed square of 16 x 16 pixels every step (what
// presenting anything at all costs) and the whole picture presented every step. The states take turns within each
// round of runs (a change in the machine's load falls on all of them alike, not on whichever ran last). Each line
// gives every run, their median and their mean, and each run's median second (a virtual machine's host may take the
// processor away for seconds and bill that time to the program that ran; such seconds move a run's mean, not its
// median second). A run that does not report within its deadline is ended and reported failed. Targets under X: the
// menu under 2 % of a core, play under 5 %.
//
// "--frame-times" adds each run's gaps between presents: the median, the 99th percentile and the longest, and the
// longest again less the time the main thread waited for a processor within it (the kernel's run delay of the
// thread): a long gap that the waits account for was the machine's, not the game's.
// To compare what two builds show, "--picture STATE STEPS FILE" (STATE menu, play, pause or editor; DISPLAY naming an X
// display) plays the state at fixed steps of the game's clock from fixed seeds, the same steps every time, then
// writes a screenshot of the display with xwd to FILE: builds that show the same pictures write the same bytes.
// "--instructions" counts, under callgrind, the instructions of those fixed steps alone (the picture mode's steps,
// under the dummy driver) for two step counts, and prints their difference over the difference of the counts: the
// instructions one step of the steady state costs, per state and screen depth.
#include "foundation/Debug.h"
#include "frames/DeferredCaches.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/Tutorial.h"
#include "game/ConfigControl.h"
#include "game/GameClock.h"
#include "game/Playfield.h"
#include "leveleditor/LevelEditor.h"
#include "math/Random.h"
#include "program/GameMain.h"
#include "program/Tavolin.h"
#include "shell/EventPump.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "shell/windows/ScreenWindow.h"
#include "support/ChildProcess.h"
#include "support/TestPilot.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// ---- The measured process ---------------------------------------------------------------------------------------

double MonotonicSeconds()
{
    timespec Now;
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// The whole process's, or with RUSAGE_THREAD the calling thread's alone.
double ProcessorSeconds(int Who = RUSAGE_SELF)
{
    rusage Usage;
    getrusage(Who, &Usage);
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
           static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) * 1e-6;
}

// The time the main thread has waited for a processor since it started (the run delay of the kernel's scheduler
// statistics), in seconds; -1 where the kernel keeps none. The first call must come from the main thread.
double WaitedSeconds()
{
    static const int s_File = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    char Text[128];
    const ssize_t Length = s_File < 0 ? -1 : pread(s_File, Text, sizeof Text - 1, 0);
    if (Length <= 0) return -1;
    Text[Length] = 0;
    unsigned long long Running = 0, Waiting = 0;
    return std::sscanf(Text, "%llu %llu", &Running, &Waiting) == 2 ? static_cast<double>(Waiting) * 1e-9 : -1;
}

struct SCounts
{
    double Presents = 0, Rects = 0, Presented = 0, Changed = 0;
};
SCounts s_Counts;
// When each present of the measured span was made, for the gaps between them, and how long the main thread had
// waited for a processor by then.
std::vector<double> s_PresentTimes, s_PresentWaits;
bool s_bCountChanges = false;
// What the display shows, kept only by the run that counts changed pixels (the comparison costs time of its own).
std::vector<unsigned char> s_Shown;

void CountChanges(SDL_Surface* pSurface, const SDL_Rect& Rect)
{
    const int Bpp = pSurface->format->BytesPerPixel;
    const std::size_t Size = static_cast<std::size_t>(pSurface->pitch) * static_cast<std::size_t>(pSurface->h);
    const unsigned char* pPixels = static_cast<const unsigned char*>(pSurface->pixels);
    if (s_Shown.size() != Size)
    {
        // The first picture: everything in it is new.
        s_Shown.assign(pPixels, pPixels + Size);
        s_Counts.Changed += static_cast<double>(Rect.w) * Rect.h;
        return;
    }
    for (int y = Rect.y; y < Rect.y + Rect.h; ++y)
    {
        const std::size_t Row = static_cast<std::size_t>(y) * pSurface->pitch + static_cast<std::size_t>(Rect.x) * Bpp;
        for (int x = 0; x < Rect.w; ++x)
            if (std::memcmp(pPixels + Row + x * Bpp, &s_Shown[Row + x * Bpp], Bpp) != 0) ++s_Counts.Changed;
        std::memcpy(&s_Shown[Row], pPixels + Row, static_cast<std::size_t>(Rect.w) * Bpp);
    }
}

// Presents as the screen does, counting what goes to the display.
void PresentAndCount(SDL_Surface* pSurface, int Count, const CRect* pRects)
{
    // Kept from one present to the next: the measured process should allocate no more than the game does.
    static std::vector<SDL_Rect> Rects;
    Rects.clear();
    if (Count == 0) Rects.push_back(SDL_Rect{0, 0, static_cast<Uint16>(pSurface->w), static_cast<Uint16>(pSurface->h)});
    for (int i = 0; i < Count; ++i)
        Rects.push_back(SDL_Rect{static_cast<Sint16>(pRects[i].left), static_cast<Sint16>(pRects[i].top),
                                 static_cast<Uint16>(pRects[i].Width()), static_cast<Uint16>(pRects[i].Height())});
    ++s_Counts.Presents;
    s_PresentTimes.push_back(MonotonicSeconds());
    s_PresentWaits.push_back(WaitedSeconds());
    s_Counts.Rects += static_cast<double>(Rects.size());
    for (const SDL_Rect& Rect : Rects)
    {
        s_Counts.Presented += static_cast<double>(Rect.w) * Rect.h;
        if (s_bCountChanges) CountChanges(pSurface, Rect);
    }
    if (Count == 0)
        SDL_Flip(pSurface);
    else
        SDL_UpdateRects(pSurface, static_cast<int>(Rects.size()), Rects.data());
}

// Plays the part of the player in play: the pilot steers, its moves and presses reach the game as events; a page of
// the tutorial is clicked away.
class CPlayer
{
public:
    void Turn()
    {
        if (!g_pGame || !g_pGame->IsPlaying()) return;
        if (m_bDown)
        {
            PushButton(false);
            return;
        }
        if (g_pGame->AreWindowsOpen(0))
        {
            if (++m_Waited % 20 == 0) PushButton(true);
            return;
        }
        CPlayfield* pPlayfield = GetTavolin()->GetPlayfieldObject();
        if (!pPlayfield) return;
        m_Pilot.Steer(pPlayfield);
        const CPoint Aim = MouseState::Instance().GetPosition();
        PushMotion(Aim.x, Aim.y);
        CConfigControl* pControls = g_pGame->GetControls(0);
        if (pControls && pControls->m_State.IsSet(0)) PushButton(true);
    }

private:
    void PushMotion(int X, int Y)
    {
        SDL_Event Event;
        std::memset(&Event, 0, sizeof(Event));
        Event.type = SDL_MOUSEMOTION;
        Event.motion.x = static_cast<Uint16>(X);
        Event.motion.y = static_cast<Uint16>(Y);
        m_X = X, m_Y = Y;
        SDL_PushEvent(&Event);
    }
    void PushButton(bool bDown)
    {
        SDL_Event Event;
        std::memset(&Event, 0, sizeof(Event));
        Event.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        Event.button.button = SDL_BUTTON_LEFT;
        Event.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
        Event.button.x = static_cast<Uint16>(m_X);
        Event.button.y = static_cast<Uint16>(m_Y);
        m_bDown = bDown;
        SDL_PushEvent(&Event);
    }

    CTestPilot m_Pilot;
    bool m_bDown = false;
    int m_Waited = 0;
    int m_X = 400, m_Y = 300;
};

// A page of the tutorial open in the tree under pWindow; null when none is.
CTutorialWindow* FindTutorialPage(CJWindow* pWindow)
{
    for (CJWindow* pChild = pWindow ? pWindow->GetFrontChild() : nullptr; pChild; pChild = pChild->GetNextSibling())
    {
        if (auto* pPage = dynamic_cast<CTutorialWindow*>(pChild)) return pPage;
        if (CTutorialWindow* pPage = FindTutorialPage(pChild)) return pPage;
    }
    return nullptr;
}

double MedianOf(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t Half = Values.size() / 2;
    return Values.size() % 2 ? Values[Half] : (Values[Half - 1] + Values[Half]) / 2;
}

// The process's share of a core in each whole second of the measured span. The host of a virtual machine may take
// the processor away for seconds at a time and the time it takes counts as the program's; the median second is the
// figure a few such seconds do not move.
class CSeconds
{
public:
    void Start()
    {
        m_Shares.clear();
        m_Wall = MonotonicSeconds();
        m_Cpu = ProcessorSeconds();
    }
    // Called each step: a second past, its share is kept.
    void Turn()
    {
        const double Now = MonotonicSeconds();
        if (Now < m_Wall + 1.0) return;
        const double Cpu = ProcessorSeconds();
        m_Shares.push_back((Cpu - m_Cpu) / (Now - m_Wall));
        m_Wall = Now;
        m_Cpu = Cpu;
    }
    double Median() const { return m_Shares.empty() ? -1 : MedianOf(m_Shares); }

private:
    std::vector<double> m_Shares;
    double m_Wall = 0, m_Cpu = 0;
};
CSeconds s_Seconds;

void RunFor(double Seconds, CPlayer* pPlayer, CSeconds* pSeconds = nullptr)
{
    const double End = MonotonicSeconds() + Seconds;
    while (MonotonicSeconds() < End)
    {
        if (pPlayer) pPlayer->Turn();
        RunMainLoopTurn();
        if (pSeconds) pSeconds->Turn();
    }
}

// "processor-seconds wall-seconds presents rectangles presented-pixels changed-pixels main-thread-seconds
// median-second-share median-gap p99-gap longest-gap longest-gap-less-waits" on the standard output over the
// measured span (the gaps between presents in milliseconds; the last is each gap less the time the main thread
// waited for a processor within it, their longest, -1 without the kernel's figures), then the process ends.
[[noreturn]] void Report(double Cpu, double Wall, double MainCpu)
{
    std::vector<double> Gaps;
    double LongestWorked = -1;
    for (std::size_t i = 1; i < s_PresentTimes.size(); ++i)
    {
        Gaps.push_back(1000.0 * (s_PresentTimes[i] - s_PresentTimes[i - 1]));
        if (s_PresentWaits[i] >= 0 && s_PresentWaits[i - 1] >= 0)
            LongestWorked = std::max(LongestWorked, Gaps.back() - 1000.0 * (s_PresentWaits[i] - s_PresentWaits[i - 1]));
    }
    std::sort(Gaps.begin(), Gaps.end());
    const double Median = Gaps.empty() ? -1 : MedianOf(Gaps);
    const double P99 = Gaps.empty() ? -1 : Gaps[std::min(Gaps.size() - 1, Gaps.size() * 99 / 100)];
    const double Longest = Gaps.empty() ? -1 : Gaps.back();
    std::printf("%.6f %.6f %.0f %.0f %.0f %.0f %.6f %.6f %.3f %.3f %.3f %.3f\n", Cpu, Wall, s_Counts.Presents,
                s_Counts.Rects, s_Counts.Presented, s_Counts.Changed, MainCpu, s_Seconds.Median(), Median, P99, Longest,
                LongestWorked);
    std::fflush(stdout);
    _exit(0);
}

// The game from its start to the state asked, settled there, then measured for Seconds.
// The game's start-up with its command line: windowed, at the depth given.
bool StartGame(const char* Program, const std::string& Depth)
{
    std::string Value = Depth;
    char Windowed[] = "/Windowed", Switch[] = "/ScreenBitDepth";
    char* Args[] = {const_cast<char*>(Program), Windowed, Switch, Value.data(), nullptr};
    return StartProgram(4, Args);
}

[[noreturn]] void RunGame(const char* Program, const char* State, double Seconds, const std::string& Depth)
{
    if (!StartGame(Program, Depth))
    {
        std::fprintf(stderr, "The game did not start: %s\n", SDL_GetError());
        _exit(1);
    }
    // The menu shown, the caches the start-up left written, the menu slid into place.
    while (!g_pGame || !g_pGame->IsInMainMenu() || GetNumDeferredCaches() > 0)
        RunMainLoopTurn();
    RunFor(3.0, nullptr);
    if (std::strcmp(State, "menu") == 0)
    {
        // At rest is after the backdrop's bricks are laid: the laying is the menu's opening, seen once.
        const double Limit = MonotonicSeconds() + 60.0;
        while (GetTavolin()->GetPlayfieldObject()->IsBrickLayerActive() && MonotonicSeconds() < Limit)
            RunMainLoopTurn();
        RunFor(1.0, nullptr);
    }
    CPlayer Player;
    CPlayer* pPlayer = nullptr;
    if (std::strcmp(State, "editor") == 0)
    {
        // The level editor at rest over the first round, as a designer leaves it between strokes: the page the
        // tutorial shows at its first opening clicked away.
        CloseMainMenu();
        g_pGame->StartNewGame(1, 0);
        RunFor(1.0, nullptr);
        OpenLevelEditor();
        RunFor(2.0, nullptr);
        if (CTutorialWindow* pPage = FindTutorialPage(CScreenWindow::Instance())) pPage->OnMouseDown(0, CPoint());
        RunFor(1.0, nullptr);
    }
    else if (std::strcmp(State, "menu") != 0)
    {
        CloseMainMenu();
        g_pGame->StartNewGame(1, 0);
        pPlayer = &Player;
        RunFor(4.0, pPlayer);
        if (std::strcmp(State, "pause") == 0)
        {
            pPlayer = nullptr;
            GetTavolin()->OpenPauseMenu();
            RunFor(2.0, nullptr);
        }
    }
    s_Counts = SCounts();
    s_PresentTimes.clear();
    s_PresentTimes.reserve(static_cast<std::size_t>(Seconds * 120));
    s_PresentWaits.clear();
    s_PresentWaits.reserve(static_cast<std::size_t>(Seconds * 120));
    const double Cpu = ProcessorSeconds(), Main = ProcessorSeconds(RUSAGE_THREAD), Wall = MonotonicSeconds();
    s_Seconds.Start();
    RunFor(Seconds, pPlayer, &s_Seconds);
    Report(ProcessorSeconds() - Cpu, MonotonicSeconds() - Wall, ProcessorSeconds(RUSAGE_THREAD) - Main);
}

u32 s_PictureStep = 0;
// The game's clock in picture mode: one step of 1/60 s a turn.
u32 SteppedClock()
{
    return 1000 + s_PictureStep * 50 / 3;
}

void PictureTurn(CPlayer* pPlayer)
{
    if (pPlayer) pPlayer->Turn();
    RunMainLoopTurn();
    ++s_PictureStep;
}

// Kept out of line so that a profiler can count these steps alone.
[[gnu::noinline]] void PlaySteps(CPlayer* pPlayer, int Steps)
{
    for (int i = 0; i < Steps; ++i)
        PictureTurn(pPlayer);
}

// The child of picture mode: the state reached at fixed steps (one update and one picture a turn), "shown" on the
// standard output, then the picture held until the parent ends the process (or, bExit, the process ends at once:
// the instructions mode counts the steps and needs no picture). With "--memory-summary" the live blocks of the
// tracking allocator are written to "MemSummery.csv" in the user data folder first.
[[noreturn]] void ShowPicture(const char* Program, const std::string& State, int Steps, const std::string& Depth,
                              bool bExit, bool bMemorySummary)
{
    SetGameClock(SteppedClock);
    // Both generators from fixed seeds rather than the clock: every run plays the same.
    g_Random.Seed(1);
    g_Random2.Seed(2);
    if (!StartGame(Program, Depth)) _exit(1);
    g_pGame->m_UseRealTime = false;
    while (!g_pGame->IsInMainMenu() || GetNumDeferredCaches() > 0)
        PictureTurn(nullptr);
    CPlayer Player;
    CPlayer* pPlayer = nullptr;
    if (State != "menu")
    {
        CloseMainMenu();
        g_pGame->StartNewGame(1, 0);
        if (State == "editor")
        {
            PlaySteps(nullptr, 60);
            OpenLevelEditor();
            PlaySteps(nullptr, 120);
            if (CTutorialWindow* pPage = FindTutorialPage(CScreenWindow::Instance())) pPage->OnMouseDown(0, CPoint());
            PlaySteps(nullptr, 60);
        }
        else if (State == "pause")
        {
            // A fixed stretch of play before the pause menu opens: the counted steps are the pause menu's own.
            PlaySteps(&Player, 240);
            GetTavolin()->OpenPauseMenu();
            PlaySteps(nullptr, 120);
        }
        else
            pPlayer = &Player;
    }
    PlaySteps(pPlayer, Steps);
    if (bMemorySummary)
    {
        // The live blocks by allocation site, for telling what a depth's memory holds (in the user data folder).
        DebugWriteMemorySummary();
        const DebugMemoryCounters Counters = DebugGetMemoryCounters();
        std::printf("memory: %llu bytes in live blocks\n", static_cast<unsigned long long>(Counters.Current));
    }
    std::printf("shown\n");
    std::fflush(stdout);
    if (bExit) _exit(0);
    // Not a turn more: the display keeps what it was handed last.
    sleep(60);
    _exit(0);
}

// The references: a window of the game's size and depth that the video layer converts for the display itself, a
// grey picture on it, and the loop paced at 60 a second pumping the events; each step presents nothing ("bare"), a
// square of 16 x 16 pixels drawn in another shade ("square") or the whole picture ("whole").
[[noreturn]] void RunReference(const std::string& Reference, double Seconds, int Depth)
{
    const bool bWhole = Reference == "whole", bSquare = Reference == "square";
    SDL_Surface* pSurface = SDL_Init(SDL_INIT_VIDEO) < 0 ? nullptr : SDL_SetVideoMode(800, 600, Depth, SDL_SWSURFACE);
    if (!pSurface)
    {
        std::fprintf(stderr, "No video mode: %s\n", SDL_GetError());
        _exit(1);
    }
    SDL_FillRect(pSurface, nullptr, SDL_MapRGB(pSurface->format, 96, 96, 96));
    SDL_Flip(pSurface);
    auto Clock = [] { return static_cast<u32>(MonotonicSeconds() * 1000.0); };
    CDisplayFramePacer Pacer(Clock, [](u32 Milliseconds) { SDL_Delay(Milliseconds); });
    s_Counts = SCounts();
    s_PresentTimes.clear();
    s_PresentTimes.reserve(static_cast<std::size_t>(Seconds * 120));
    s_PresentWaits.clear();
    s_PresentWaits.reserve(static_cast<std::size_t>(Seconds * 120));
    const double Cpu = ProcessorSeconds(), Main = ProcessorSeconds(RUSAGE_THREAD), Start = MonotonicSeconds();
    s_Seconds.Start();
    while (MonotonicSeconds() < Start + Seconds)
    {
        s_Seconds.Turn();
        PumpSDLEvents();
        if (bWhole) PresentAndCount(pSurface, 0, nullptr);
        if (bSquare)
        {
            static int s_Shade = 0;
            s_Shade = (s_Shade + 8) & 0xFF;
            SDL_Rect Square = {392, 292, 16, 16};
            SDL_FillRect(pSurface, &Square, SDL_MapRGB(pSurface->format, 96, 96, static_cast<Uint8>(s_Shade)));
            const CRect Rect(392, 292, 408, 308);
            PresentAndCount(pSurface, 1, &Rect);
        }
        Pacer.Wait();
    }
    Report(ProcessorSeconds() - Cpu, MonotonicSeconds() - Start, ProcessorSeconds(RUSAGE_THREAD) - Main);
}

// ---- The measuring process --------------------------------------------------------------------------------------

namespace fs = std::filesystem;

const char kUsage[] =
    "Usage:\n"
    "  bench_SteadyState [--seconds N] [--runs N] [--states menu,play,pause,editor] [--drivers dummy,x11]\n"
    "                    [--depth 16|32] [--other PROGRAM] [--frame-times] [--deadline SECONDS]\n"
    "      processor time per second of each state, the states taking turns within each round of runs\n"
    "      (defaults: 10 s, 3 runs, menu,play,pause, dummy and x11 when DISPLAY is set, 16 bits; a run that has\n"
    "      not reported within the deadline, by default its seconds and 180 more, is ended and counts as failed)\n"
    "  bench_SteadyState --picture STATE STEPS FILE [--depth 16|32]\n"
    "      the state played for STEPS fixed steps under X, the display written to FILE by xwd\n"
    "  bench_SteadyState --instructions [--states menu,play] [--depths 16,32] [--steps 300,900] [--jobs N]\n"
    "                    [--other PROGRAM]\n"
    "      instructions a step of each state at each depth, counted under callgrind over the two step counts\n"
    "  bench_SteadyState --help\n";

// The installs the runs start from: this program (and another build of it to compare with, when given) under the
// game's name beside the shipped content, each in a folder of its own (the game finds its content beside itself).
std::vector<fs::path> s_Installs;
fs::path s_Homes;

bool MakeInstall(const fs::path& Program)
{
    std::error_code Error;
    const fs::path Self = fs::read_symlink("/proc/self/exe", Error);
    if (Error) return false;
    const fs::path Install =
        Self.parent_path() / ("steady-install-" + std::to_string(getpid()) + "-" + std::to_string(s_Installs.size()));
    s_Installs.push_back(Install);
    fs::create_directories(Install);
    fs::create_hard_link(Program, Install / "tavolin", Error);
    if (Error) fs::copy_file(Program, Install / "tavolin", Error);
    if (Error) return false;
    fs::create_symlink(TAVOLIN_DATA_ZIP, Install / "Data.ZIP", Error);
    return !Error && fs::exists(TAVOLIN_DATA_ZIP);
}

void RemoveInstalls()
{
    std::error_code Ignored;
    for (const fs::path& Install : s_Installs)
        fs::remove_all(Install, Ignored);
    fs::remove_all(s_Homes, Ignored);
}

struct SRun
{
    bool bOK = false;
    // The child did not report within its deadline and was ended.
    bool bLate = false;
    double Cpu = 0, Wall = 0, Presents = 0, Rects = 0, Presented = 0, Changed = 0;
    // The main thread's share of Cpu, the median second's share of a core, the gaps between presents (median,
    // 99th percentile, longest, in ms) and the longest gap less the main thread's waits for a processor; negative
    // from a build (or a kernel) that does not report them.
    double MainCpu = -1, MedianSecond = -1, MedianGap = -1, P99Gap = -1, LongestGap = -1, LongestWorked = -1;
};

// Starts Program (this program's copy in an install, or a tool given by name, its first argument in Arguments)
// with Arguments, under the video driver given, with a home of its own and its standard output to a pipe whose
// reading end goes to *pOutput; the process id, or -1.
pid_t SpawnGame(const fs::path& Program, const std::vector<std::string>& Arguments, const std::string& Driver,
                const fs::path& Home, int* pOutput)
{
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> Argv = {Program.string()};
    Argv.insert(Argv.end(), Arguments.begin(), Arguments.end());
    fs::create_directories(Home);
    const pid_t Pid =
        StartChild(Argv,
                   {"HOME=" + Home.string(), "XDG_DATA_HOME=" + (Home / "data").string(), "SDL_VIDEODRIVER=" + Driver,
                    "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"},
                   {.Output = {}, .bErrorsToOutput = false, .DescriptorThree = -1, .OutputDescriptor = Pipe[1]});
    close(Pipe[1]);
    if (Pid < 0)
    {
        close(Pipe[0]);
        return -1;
    }
    *pOutput = Pipe[0];
    return Pid;
}

// Reads the child's output into *pText until it ends its output, Until appears in the text (when given) or the
// deadline (a monotonic time) passes; false on the deadline.
bool ReadUntil(int Output, std::string* pText, double Deadline, const char* Until = nullptr)
{
    char Buffer[256];
    while (!Until || pText->find(Until) == std::string::npos)
    {
        const double Left = Deadline - MonotonicSeconds();
        if (Left <= 0) return false;
        pollfd Poll = {Output, POLLIN, 0};
        const int Ready = poll(&Poll, 1, static_cast<int>(std::min(Left * 1000.0 + 1, 60000.0)));
        if (Ready < 0 && errno != EINTR) return true;
        if (Ready <= 0) continue;
        const ssize_t n = read(Output, Buffer, sizeof Buffer);
        if (n > 0)
            pText->append(Buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return true;
    }
    return true;
}

// Ends a child that is late (or no longer needed) and collects it.
void EndChild(pid_t Pid)
{
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
}

// One process in the state given ("menu", "play", "pause", "editor", "bare", "square" or "whole") under the video
// driver given, ended when it has not reported by Deadline seconds after its start.
SRun RunOnce(const fs::path& Install, const std::string& State, const std::string& Driver, bool bCount, double Seconds,
             const std::string& Depth, double Deadline, const fs::path& Home)
{
    SRun Run;
    std::vector<std::string> Arguments = {"--steady-child", State, std::to_string(Seconds), "--depth", Depth};
    if (bCount) Arguments.push_back("--count");
    int Output = -1;
    const pid_t Pid = SpawnGame(Install / "tavolin", Arguments, Driver, Home, &Output);
    if (Pid < 0) return Run;
    std::string Text;
    const bool bInTime = ReadUntil(Output, &Text, MonotonicSeconds() + Deadline);
    close(Output);
    if (!bInTime)
    {
        EndChild(Pid);
        Run.bLate = true;
        return Run;
    }
    int Status = 0;
    if (waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return Run;
    // The game writes its own lines too: the report is the last one.
    const std::size_t Last = Text.find_last_of('\n', Text.size() >= 2 ? Text.size() - 2 : 0);
    if (std::sscanf(Text.c_str() + (Last == std::string::npos ? 0 : Last + 1),
                    "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &Run.Cpu, &Run.Wall, &Run.Presents, &Run.Rects,
                    &Run.Presented, &Run.Changed, &Run.MainCpu, &Run.MedianSecond, &Run.MedianGap, &Run.P99Gap,
                    &Run.LongestGap, &Run.LongestWorked) < 6 ||
        Run.Wall <= 0)
        return Run;
    Run.bOK = true;
    return Run;
}

// Picture mode: the game played to the state under X, then the display written to File by xwd; true when written.
bool TakePicture(const std::string& State, int Steps, const std::string& File, const std::string& Depth)
{
    int Output = -1;
    const pid_t Pid =
        SpawnGame(s_Installs[0] / "tavolin", {"--picture-child", State, std::to_string(Steps), "--depth", Depth}, "x11",
                  s_Homes / "picture", &Output);
    if (Pid < 0) return false;
    // The child says "shown" once the picture stands; the game's own lines come before. A start-up builds its
    // caches first: ten minutes is far more than a start and the steps take.
    std::string Text;
    ReadUntil(Output, &Text, MonotonicSeconds() + 600 + Steps / 10.0, "shown\n");
    bool bWritten = false;
    if (Text.find("shown\n") != std::string::npos)
    {
        const char* XwdArgs[] = {"xwd", "-root", "-silent", "-out", File.c_str(), nullptr};
        pid_t Xwd = -1;
        int Status = 0;
        bWritten = posix_spawnp(&Xwd, "xwd", nullptr, nullptr, const_cast<char**>(XwdArgs), environ) == 0 &&
                   waitpid(Xwd, &Status, 0) == Xwd && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    }
    else
        std::fprintf(stderr, "The game did not reach the picture in time:\n%s", Text.c_str());
    EndChild(Pid);
    close(Output);
    return bWritten;
}

std::vector<std::string> Split(const std::string& List)
{
    std::vector<std::string> Items;
    std::size_t Start = 0;
    while (Start <= List.size())
    {
        const std::size_t Comma = List.find(',', Start);
        const std::size_t End = Comma == std::string::npos ? List.size() : Comma;
        if (End > Start) Items.push_back(List.substr(Start, End - Start));
        Start = End + 1;
    }
    return Items;
}

// What a measuring run is asked for.
struct SOptions
{
    double Seconds = 10;
    int NumRuns = 3;
    std::string Depth = "16";
    // Seconds a child may take beyond its measured span (its start-up, the settling) before it is ended.
    double Grace = 180;
    bool bFrameTimes = false;
};

SRun RunWithRetries(std::size_t Install, const std::string& State, const std::string& Driver, bool bCount,
                    const SOptions& Options)
{
    static int s_Home = 0;
    // A display that refuses a connection now and then (a busy X server) gets another try; a child that passed its
    // deadline does not: it would most likely hang again.
    SRun Run;
    for (int Try = 0; Try < 3 && !Run.bOK && !Run.bLate; ++Try)
        Run = RunOnce(s_Installs[Install], State, Driver, bCount, Options.Seconds, Options.Depth,
                      Options.Seconds + Options.Grace, s_Homes / std::to_string(s_Home++));
    return Run;
}

// One state's runs under one driver: per program, one run per round.
struct SStateRuns
{
    std::string Driver, State;
    std::vector<std::vector<SRun>> Runs;
    bool bFailed = false;
};

bool IsGameState(const std::string& State)
{
    return State != "bare" && State != "square" && State != "whole";
}

// Per program a line of figures for the state, then one run that counts the changed pixels.
void PrintState(const SStateRuns& Line, const SOptions& Options)
{
    const bool bGame = IsGameState(Line.State);
    for (std::size_t Install = 0; Install < Line.Runs.size(); ++Install)
    {
        const std::vector<SRun>& Runs = Line.Runs[Install];
        std::printf("  %-6s %-6s%-8s", Line.Driver.c_str(), Line.State.c_str(), Install ? " (other)" : "");
        const double NumRuns = static_cast<double>(Runs.size());
        double Sum = 0, Main = 0, Presents = 0, Rects = 0, Presented = 0;
        std::vector<double> Percents;
        for (const SRun& Run : Runs)
        {
            const double Percent = 100.0 * Run.Cpu / Run.Wall;
            std::printf(" %6.2f", Percent);
            Percents.push_back(Percent);
            Sum += Percent / NumRuns;
            Main = Main < 0 || Run.MainCpu < 0 ? -1 : Main + 100.0 * Run.MainCpu / Run.Wall / NumRuns;
            Presents += Run.Presents / Run.Wall / NumRuns;
            Rects += Run.Rects / Run.Wall / NumRuns;
            Presented += Run.Presented / Run.Wall / NumRuns;
        }
        // A run now and then takes several times the others on a shared machine (time the host takes counts as
        // the program's): the median is the figure such a run does not move.
        std::printf("  | median %6.2f, mean %6.2f %% of a core", MedianOf(Percents), Sum);
        // The rest is the threads of sound (the mixer, the music's refill).
        if (Main >= 0) std::printf(" (main thread %5.2f)", Main);
        if (Runs.front().MedianSecond >= 0)
        {
            std::printf(" | median second");
            for (const SRun& Run : Runs)
                std::printf(" %5.2f", 100.0 * Run.MedianSecond);
        }
        std::printf(" | %5.1f presents/s %6.1f rects/s %6.3f screens/s presented", Presents, Rects,
                    Presented / (800.0 * 600.0));
        if (Options.bFrameTimes && Runs.front().MedianGap >= 0)
        {
            // The pictures' pace: a step that takes too long shows as a long gap, which a mean of time hides.
            std::printf(" | gaps between presents, ms (median / 99th percentile / longest / longest less the waits "
                        "for a processor):");
            for (const SRun& Run : Runs)
                std::printf(" %.1f/%.1f/%.1f/%.1f", Run.MedianGap, Run.P99Gap, Run.LongestGap, Run.LongestWorked);
        }
        if (bGame)
        {
            const SRun Count = RunWithRetries(Install, Line.State, Line.Driver, true, Options);
            if (Count.bOK) std::printf(", %6.3f changed", Count.Changed / Count.Wall / (800.0 * 600.0));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

// The states (and the references) of one driver measured in rounds: each round runs every state once, by each
// program in turn, so that a change in the machine's load falls on all of them alike.
bool MeasureStates(const std::vector<std::string>& States, const std::string& Driver, const SOptions& Options)
{
    std::vector<SStateRuns> Lines;
    for (const std::string& State : States)
        Lines.push_back({Driver, State, std::vector<std::vector<SRun>>(IsGameState(State) ? s_Installs.size() : 1)});
    for (int Round = 0; Round < Options.NumRuns; ++Round)
        for (SStateRuns& Line : Lines)
            for (std::size_t Install = 0; Install < Line.Runs.size() && !Line.bFailed; ++Install)
            {
                Line.Runs[Install].push_back(RunWithRetries(Install, Line.State, Driver, false, Options));
                if (Line.Runs[Install].back().bOK) continue;
                Line.bFailed = true;
                std::printf("  %-6s %-6s: the run failed%s\n", Driver.c_str(), Line.State.c_str(),
                            Line.Runs[Install].back().bLate ? " (no report within its deadline: ended)" : "");
                std::fflush(stdout);
            }
    bool bOK = true;
    for (const SStateRuns& Line : Lines)
        if (Line.bFailed)
            bOK = false;
        else
            PrintState(Line, Options);
    return bOK;
}

// The instructions of the counted steps in a callgrind output file (its totals line), or -1.
double CountedInstructions(const fs::path& File)
{
    FILE* pFile = std::fopen(File.c_str(), "r");
    if (!pFile) return -1;
    char Line[512];
    double Total = -1;
    while (std::fgets(Line, sizeof Line, pFile))
    {
        unsigned long long Count = 0;
        if (std::sscanf(Line, "totals: %llu", &Count) == 1 || (Total < 0 && std::sscanf(Line, "summary: %llu", &Count)))
            Total = static_cast<double>(Count);
    }
    std::fclose(pFile);
    return Total;
}

// Instructions mode: each state at each depth played in picture mode under callgrind, counting the fixed steps
// alone, for two step counts; a step's instructions are the difference of the counts over the difference of the
// steps (what the start and the way to the state cost falls out). Each program (this one and the other, when given)
// has a line per state, so that two builds stand side by side. Runs up to Jobs children at once: the counts do not
// depend on the machine's load.
bool CountInstructions(const std::vector<std::string>& States, const std::vector<std::string>& Depths,
                       const std::vector<int>& Steps, int Jobs, double Deadline)
{
    struct SCount
    {
        std::size_t Install = 0;
        std::string State, Depth;
        int Steps = 0;
        fs::path Out;
        pid_t Pid = -1;
        int Output = -1;
        double Started = 0;
        double Instructions = -1;
        bool bLate = false;
    };
    std::vector<SCount> Counts;
    for (std::size_t Install = 0; Install < s_Installs.size(); ++Install)
        for (const std::string& Depth : Depths)
            for (const std::string& State : States)
                for (int n : Steps)
                    Counts.push_back({Install, State, Depth, n, {}, -1, -1, 0, -1, false});
    std::printf("Instructions a step under callgrind (the steps of the state alone, from fixed seeds under the dummy "
                "driver): (count at %d steps - count at %d steps) / %d; %zu runs, up to %d at once\n",
                Steps[1], Steps[0], Steps[1] - Steps[0], Counts.size(), Jobs);
    std::fflush(stdout);
    // A first start in a new user folder builds the caches of its depth, which under callgrind takes several times
    // the counted steps: each program and depth starts once natively in a folder of its own, and every counted run
    // starts from a copy of it (what a step costs does not depend on it: the first steps' loads fall out of the
    // difference of the counts).
    for (std::size_t Install = 0; Install < s_Installs.size(); ++Install)
        for (const std::string& Depth : Depths)
        {
            const fs::path Home = s_Homes / ("warm-" + std::to_string(Install) + "-" + Depth);
            int Output = -1;
            const pid_t Pid =
                SpawnGame(s_Installs[Install] / "tavolin", {"--picture-child", "menu", "0", "--depth", Depth, "--exit"},
                          "dummy", Home, &Output);
            std::string Text;
            const bool bInTime = Pid > 0 && ReadUntil(Output, &Text, MonotonicSeconds() + Deadline);
            if (Pid > 0) close(Output);
            int Status = 0;
            if (Pid > 0 && !bInTime) EndChild(Pid);
            if (Pid <= 0 || !bInTime || waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status) ||
                WEXITSTATUS(Status) != 0)
            {
                std::fprintf(stderr, "The first start at %s bits failed:\n%s", Depth.c_str(), Text.c_str());
                return false;
            }
        }
    std::size_t Next = 0, Running = 0, Done = 0;
    while (Done < Counts.size())
    {
        while (Running < static_cast<std::size_t>(Jobs) && Next < Counts.size())
        {
            SCount& Count = Counts[Next];
            const fs::path Home = s_Homes / ("instructions-" + std::to_string(Next++));
            std::error_code Error;
            fs::copy(s_Homes / ("warm-" + std::to_string(Count.Install) + "-" + Count.Depth), Home,
                     fs::copy_options::recursive, Error);
            Count.Out = Home / "callgrind.out";
            Count.Pid = SpawnGame(
                "valgrind",
                {"--tool=callgrind", "--toggle-collect=*PlaySteps*", "--callgrind-out-file=" + Count.Out.string(),
                 "--log-file=" + (Home / "valgrind.log").string(), (s_Installs[Count.Install] / "tavolin").string(),
                 "--picture-child", Count.State, std::to_string(Count.Steps), "--depth", Count.Depth, "--exit"},
                "dummy", Home, &Count.Output);
            Count.Started = MonotonicSeconds();
            if (Count.Pid < 0)
            {
                ++Done;
                continue;
            }
            // Its output is drained as it comes, never waited for.
            fcntl(Count.Output, F_SETFL, O_NONBLOCK);
            ++Running;
        }
        // Wait a little for any child's end (or its output), then collect the ones that ended or are late.
        std::vector<pollfd> Polls;
        for (const SCount& Count : Counts)
            if (Count.Pid > 0) Polls.push_back({Count.Output, POLLIN, 0});
        poll(Polls.data(), Polls.size(), 1000);
        for (SCount& Count : Counts)
        {
            if (Count.Pid <= 0) continue;
            // The child's output (valgrind's lines go to its errors) is read and dropped; its end is its status.
            char Buffer[4096];
            while (read(Count.Output, Buffer, sizeof Buffer) > 0)
            {
            }
            int Status = 0;
            const pid_t Ended = waitpid(Count.Pid, &Status, WNOHANG);
            const bool bLate = Ended == 0 && MonotonicSeconds() > Count.Started + Deadline;
            if (Ended == 0 && !bLate) continue;
            if (bLate) EndChild(Count.Pid);
            Count.bLate = bLate;
            if (Ended == Count.Pid && WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
                Count.Instructions = CountedInstructions(Count.Out);
            close(Count.Output);
            Count.Pid = -1;
            --Running, ++Done;
        }
    }
    bool bOK = true;
    std::printf("  %-14s", "");
    for (const std::string& Depth : Depths)
        std::printf(" %14s", (Depth + " bits").c_str());
    if (Depths.size() == 2) std::printf("  %s/%s", Depths[1].c_str(), Depths[0].c_str());
    std::printf("\n");
    for (const std::string& State : States)
        for (std::size_t Install = 0; Install < s_Installs.size(); ++Install)
        {
            std::printf("  %-6s%-8s", State.c_str(), Install ? " (other)" : "");
            std::vector<double> PerStep;
            for (const std::string& Depth : Depths)
            {
                double Counted[2] = {-1, -1};
                for (const SCount& Count : Counts)
                    if (Count.Install == Install && Count.State == State && Count.Depth == Depth)
                    {
                        Counted[Count.Steps == Steps[1]] = Count.Instructions;
                        if (Count.Instructions < 0)
                            std::fprintf(stderr, "%s at %s bits, %d steps: %s\n", State.c_str(), Depth.c_str(),
                                         Count.Steps,
                                         Count.bLate ? "no end within the deadline (ended)" : "the run failed");
                    }
                const bool bCounted = Counted[0] >= 0 && Counted[1] >= 0;
                PerStep.push_back(bCounted ? (Counted[1] - Counted[0]) / (Steps[1] - Steps[0]) : -1);
                if (bCounted)
                    std::printf(" %14.0f", PerStep.back());
                else
                    std::printf(" %14s", "failed");
                bOK = bOK && bCounted;
            }
            if (PerStep.size() == 2 && PerStep[0] > 0 && PerStep[1] > 0) std::printf("  %.2f", PerStep[1] / PerStep[0]);
            std::printf("\n");
        }
    return bOK;
}

[[noreturn]] void Usage(FILE* pTo, int Status)
{
    std::fputs(kUsage, pTo);
    std::exit(Status);
}

// The value after a switch at argv[i] (the switch consumed with it), or the usage when there is none.
const char* ValueOf(int argc, char** argv, int* pIndex)
{
    if (*pIndex + 1 >= argc)
    {
        std::fprintf(stderr, "%s needs a value\n", argv[*pIndex]);
        Usage(stderr, 2);
    }
    return argv[++*pIndex];
}

// A depth the game runs at, or the usage.
std::string DepthOf(const char* Text)
{
    const std::string Depth = Text;
    if (Depth != "16" && Depth != "32")
    {
        std::fprintf(stderr, "A depth is 16 or 32, not %s\n", Text);
        Usage(stderr, 2);
    }
    return Depth;
}

// The child's depth switch among its arguments from First on, or 16.
std::string ChildDepth(int argc, char** argv, int First)
{
    for (int i = First; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--depth") == 0) return argv[i + 1];
    return "16";
}

bool HasArgument(int argc, char** argv, int First, const char* Argument)
{
    for (int i = First; i < argc; ++i)
        if (std::strcmp(argv[i], Argument) == 0) return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--picture-child") == 0)
        ShowPicture(argv[0], argv[2], std::atoi(argv[3]), ChildDepth(argc, argv, 4),
                    HasArgument(argc, argv, 4, "--exit"), HasArgument(argc, argv, 4, "--memory-summary"));
    if (argc >= 4 && std::strcmp(argv[1], "--steady-child") == 0)
    {
        s_bCountChanges = HasArgument(argc, argv, 4, "--count");
        CScreenFrame::SetUpdateFunction(PresentAndCount);
        const double Seconds = std::atof(argv[3]);
        const std::string State = argv[2];
        const std::string Depth = ChildDepth(argc, argv, 4);
        if (!IsGameState(State)) RunReference(State, Seconds, std::atoi(Depth.c_str()));
        RunGame(argv[0], argv[2], Seconds, Depth);
    }
    SOptions Options;
    std::string States, Depths = "16,32", StepCounts = "300,900";
    std::string Drivers = std::getenv("DISPLAY") ? "dummy,x11" : "dummy";
    // Another build of this program (one from before a change, say), measured state by state beside this one.
    std::string Other;
    // Picture mode: state, steps, file.
    std::vector<std::string> Picture;
    bool bInstructions = false;
    int Jobs = 4;
    double Deadline = -1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string Argument = argv[i];
        if (Argument == "--help" || Argument == "-h")
            Usage(stdout, 0);
        else if (Argument == "--picture" && i == 1 && argc >= 5)
            Picture = {argv[2], argv[3], argv[4]}, i += 3;
        else if (Argument == "--instructions")
            bInstructions = true;
        else if (Argument == "--frame-times")
            Options.bFrameTimes = true;
        else if (Argument == "--seconds")
            Options.Seconds = std::max(1.0, std::atof(ValueOf(argc, argv, &i)));
        else if (Argument == "--runs")
            Options.NumRuns = std::max(1, std::atoi(ValueOf(argc, argv, &i)));
        else if (Argument == "--states")
            States = ValueOf(argc, argv, &i);
        else if (Argument == "--drivers")
            Drivers = ValueOf(argc, argv, &i);
        else if (Argument == "--other")
            Other = ValueOf(argc, argv, &i);
        else if (Argument == "--depth")
            Options.Depth = DepthOf(ValueOf(argc, argv, &i));
        else if (Argument == "--depths")
            Depths = ValueOf(argc, argv, &i);
        else if (Argument == "--steps")
            StepCounts = ValueOf(argc, argv, &i);
        else if (Argument == "--jobs")
            Jobs = std::max(1, std::atoi(ValueOf(argc, argv, &i)));
        else if (Argument == "--deadline")
            Deadline = std::max(1.0, std::atof(ValueOf(argc, argv, &i)));
        else
        {
            std::fprintf(stderr, "Unknown argument: %s\n", argv[i]);
            Usage(stderr, 2);
        }
    }
    const std::vector<std::string> KnownStates = {"menu", "play", "pause", "editor"};
    const std::vector<std::string> StateList = Split(States.empty() ? (bInstructions     ? "menu,play"
                                                                       : Picture.empty() ? "menu,play,pause"
                                                                                         : Picture[0])
                                                                    : States);
    for (const std::string& State : StateList)
        if (std::find(KnownStates.begin(), KnownStates.end(), State) == KnownStates.end())
        {
            std::fprintf(stderr, "Unknown state: %s\n", State.c_str());
            Usage(stderr, 2);
        }
    std::vector<std::string> DepthList;
    for (const std::string& Depth : Split(Depths))
        DepthList.push_back(DepthOf(Depth.c_str()));
    std::vector<int> Steps;
    for (const std::string& Count : Split(StepCounts))
        Steps.push_back(std::atoi(Count.c_str()));
    if (bInstructions && (Steps.size() != 2 || Steps[0] < 0 || Steps[1] <= Steps[0]))
    {
        std::fprintf(stderr, "--steps takes two counts, the second the larger\n");
        Usage(stderr, 2);
    }
    if (Deadline > 0) Options.Grace = std::max(0.0, Deadline - Options.Seconds);
    std::error_code Error;
    s_Homes = fs::temp_directory_path() / ("tavolin-bench-steady-" + std::to_string(getpid()));
    fs::create_directories(s_Homes);
    if (!MakeInstall(fs::read_symlink("/proc/self/exe", Error)) || (!Other.empty() && !MakeInstall(Other)))
    {
        std::fprintf(stderr, "No install could be made beside this program with %s\n", TAVOLIN_DATA_ZIP);
        RemoveInstalls();
        return 1;
    }
    if (bInstructions)
    {
        // A start under callgrind builds the caches of a new user folder at some fifty times the speed of a
        // native run: an hour is a generous end.
        const bool bCounted = CountInstructions(StateList, DepthList, Steps, Jobs, Deadline > 0 ? Deadline : 3600);
        RemoveInstalls();
        return bCounted ? 0 : 1;
    }
    if (!Picture.empty())
    {
        const bool bTaken =
            std::getenv("DISPLAY") &&
            TakePicture(Picture[0], std::max(0, std::atoi(Picture[1].c_str())), Picture[2], Options.Depth);
        if (!bTaken) std::fprintf(stderr, "No picture: DISPLAY must name an X display\n");
        RemoveInstalls();
        return bTaken ? 0 : 1;
    }
    std::printf(
        "Processor time per second of real time (each run, %% of a core), over %.0f s a run at %s bits; presents\n"
        "and pixels per second (a screen is 800 x 600). Targets under x11: menu under 2 %%, play under 5 %%.\n",
        Options.Seconds, Options.Depth.c_str());
    bool bOK = true;
    for (const std::string& Driver : Split(Drivers))
    {
        std::vector<std::string> Measured = StateList;
        Measured.insert(Measured.end(), {"bare", "square", "whole"});
        bOK = MeasureStates(Measured, Driver, Options) && bOK;
    }
    RemoveInstalls();
    return bOK ? 0 : 1;
}
