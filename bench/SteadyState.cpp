// Steady states: the processor time the running game takes per second of play, at the main menu left alone (once the
// backdrop's bricks are laid: the menu stays so from then on), in play with the test pilot at the controls, under
// the pause menu and in the level editor left at rest over the first round, with the main thread's share (the rest
// is sound), the presents, the pixels handed to the display and the pixels that changed on it per second. Each run is
// a new process of this program running the game's own start-up and main loop in real time (60 pictures a second,
// sleeping between them) from an install folder of its own, under the dummy video driver and, when DISPLAY names an X
// display, under X too. Beside them, in the same run and under the same driver: the bare loop (the same window, paced
// at 60 a second, presenting nothing), the loop presenting one changed square of 16 x 16 pixels every step (what
// presenting anything at all costs) and the whole picture presented every step. Each line gives every run, their median
// and their mean, and each run's median second (a virtual machine's host may take the processor away for seconds and
// bill that time to the program that ran; such seconds move a run's mean, not its median second). Targets under X: the
// menu under 2 % of a core, play under 5 %.
//
//   bench_SteadyState [--seconds N] [--runs N] [--states menu,play,pause,editor] [--drivers dummy,x11]
//                     [--other PROGRAM] [--frame-times]
//   bench_SteadyState --picture STATE STEPS FILE
//
// "--frame-times" adds each run's gaps between presents: the median, the 99th percentile and the longest.
// To compare what two builds show, "--picture STATE STEPS FILE" (STATE menu, play, pause or editor; DISPLAY naming an X
// display) plays the state at fixed steps of the game's clock from fixed seeds, the same steps every time, then
// writes a screenshot of the display with xwd to FILE: builds that show the same pictures write the same bytes.
// Under callgrind, "--toggle-collect=*PlaySteps*" counts the instructions of those steps alone (the difference of
// two counts, N and 2N steps, is the cost of N steps of the steady state).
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

struct SCounts
{
    double Presents = 0, Rects = 0, Presented = 0, Changed = 0;
};
SCounts s_Counts;
// When each present of the measured span was made, for the gaps between them.
std::vector<double> s_PresentTimes;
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
// median-second-share median-gap p99-gap longest-gap" on the standard output over the measured span (the gaps
// between presents in milliseconds), then the process ends.
[[noreturn]] void Report(double Cpu, double Wall, double MainCpu)
{
    std::vector<double> Gaps;
    for (std::size_t i = 1; i < s_PresentTimes.size(); ++i)
        Gaps.push_back(1000.0 * (s_PresentTimes[i] - s_PresentTimes[i - 1]));
    std::sort(Gaps.begin(), Gaps.end());
    const double Median = Gaps.empty() ? -1 : MedianOf(Gaps);
    const double P99 = Gaps.empty() ? -1 : Gaps[std::min(Gaps.size() - 1, Gaps.size() * 99 / 100)];
    const double Longest = Gaps.empty() ? -1 : Gaps.back();
    std::printf("%.6f %.6f %.0f %.0f %.0f %.0f %.6f %.6f %.3f %.3f %.3f\n", Cpu, Wall, s_Counts.Presents,
                s_Counts.Rects, s_Counts.Presented, s_Counts.Changed, MainCpu, s_Seconds.Median(), Median, P99,
                Longest);
    std::fflush(stdout);
    _exit(0);
}

// The game from its start to the state asked, settled there, then measured for Seconds.
[[noreturn]] void RunGame(const char* Program, const char* State, double Seconds)
{
    char Windowed[] = "/Windowed";
    char* Args[] = {const_cast<char*>(Program), Windowed, nullptr};
    if (!StartProgram(2, Args))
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
// standard output, then the picture held until the parent ends the process.
[[noreturn]] void ShowPicture(const char* Program, const std::string& State, int Steps)
{
    char Windowed[] = "/Windowed";
    char* Args[] = {const_cast<char*>(Program), Windowed, nullptr};
    SetGameClock(SteppedClock);
    // Both generators from fixed seeds rather than the clock: every run plays the same.
    g_Random.Seed(1);
    g_Random2.Seed(2);
    if (!StartProgram(2, Args)) _exit(1);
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
        else
            pPlayer = &Player;
    }
    PlaySteps(pPlayer, Steps);
    if (State == "pause")
    {
        GetTavolin()->OpenPauseMenu();
        PlaySteps(nullptr, 120);
    }
    std::printf("shown\n");
    std::fflush(stdout);
    // Not a turn more: the display keeps what it was handed last.
    sleep(60);
    _exit(0);
}

// The references: a window of the game's size and depth that the video layer converts for the display itself, a
// grey picture on it, and the loop paced at 60 a second pumping the events; each step presents nothing ("bare"), a
// square of 16 x 16 pixels drawn in another shade ("square") or the whole picture ("whole").
[[noreturn]] void RunReference(const std::string& Reference, double Seconds)
{
    const bool bWhole = Reference == "whole", bSquare = Reference == "square";
    SDL_Surface* pSurface = SDL_Init(SDL_INIT_VIDEO) < 0 ? nullptr : SDL_SetVideoMode(800, 600, 16, SDL_SWSURFACE);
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
    double Cpu = 0, Wall = 0, Presents = 0, Rects = 0, Presented = 0, Changed = 0;
    // The main thread's share of Cpu, the median second's share of a core and the gaps between presents (median,
    // 99th percentile, longest, in ms); negative from a build that does not report them.
    double MainCpu = -1, MedianSecond = -1, MedianGap = -1, P99Gap = -1, LongestGap = -1;
};

// Starts this program's copy in Install with Argv after the program's name, under the video driver given, with a
// home of its own and its standard output to a pipe whose reading end goes to *pOutput; the process id, or -1.
pid_t SpawnGame(const fs::path& Install, const std::vector<std::string>& Arguments, const std::string& Driver,
                const fs::path& Home, int* pOutput)
{
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> Argv = {(Install / "tavolin").string()};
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

// One process in the state given ("menu", "play", "pause", "bare", "square" or "whole") under the video driver given.
SRun RunOnce(const fs::path& Install, const std::string& State, const std::string& Driver, bool bCount, double Seconds,
             const fs::path& Home)
{
    SRun Run;
    std::vector<std::string> Arguments = {"--steady-child", State, std::to_string(Seconds)};
    if (bCount) Arguments.push_back("--count");
    int Output = -1;
    const pid_t Pid = SpawnGame(Install, Arguments, Driver, Home, &Output);
    if (Pid < 0) return Run;
    std::string Text;
    char Buffer[256];
    ssize_t n;
    while ((n = read(Output, Buffer, sizeof Buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) Text.append(Buffer, static_cast<std::size_t>(n));
    close(Output);
    int Status = 0;
    if (waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return Run;
    // The game writes its own lines too: the report is the last one.
    const std::size_t Last = Text.find_last_of('\n', Text.size() >= 2 ? Text.size() - 2 : 0);
    if (std::sscanf(Text.c_str() + (Last == std::string::npos ? 0 : Last + 1),
                    "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &Run.Cpu, &Run.Wall, &Run.Presents, &Run.Rects,
                    &Run.Presented, &Run.Changed, &Run.MainCpu, &Run.MedianSecond, &Run.MedianGap, &Run.P99Gap,
                    &Run.LongestGap) < 6 ||
        Run.Wall <= 0)
        return Run;
    Run.bOK = true;
    return Run;
}

// Picture mode: the game played to the state under X, then the display written to File by xwd; true when written.
bool TakePicture(const std::string& State, int Steps, const std::string& File)
{
    int Output = -1;
    const pid_t Pid = SpawnGame(s_Installs[0], {"--picture-child", State, std::to_string(Steps)}, "x11",
                                s_Homes / "picture", &Output);
    if (Pid < 0) return false;
    // The child says "shown" once the picture stands; the game's own lines come before.
    std::string Text;
    char Buffer[256];
    ssize_t n;
    while (Text.find("shown\n") == std::string::npos &&
           ((n = read(Output, Buffer, sizeof Buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) Text.append(Buffer, static_cast<std::size_t>(n));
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
        std::fprintf(stderr, "The game did not reach the picture:\n%s", Text.c_str());
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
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

SRun RunWithRetries(std::size_t Install, const std::string& State, const std::string& Driver, bool bCount,
                    double Seconds)
{
    static int s_Home = 0;
    // A display that refuses a connection now and then (a busy X server) gets another try.
    SRun Run;
    for (int Try = 0; Try < 3 && !Run.bOK; ++Try)
        Run = RunOnce(s_Installs[Install], State, Driver, bCount, Seconds, s_Homes / std::to_string(s_Home++));
    return Run;
}

// Measured runs of the state by each program in turn (so that a change in the machine's load falls on both alike),
// then per program one run that counts the changed pixels; a line of figures per program.
bool MeasureState(const std::string& State, const std::string& Driver, int NumRuns, double Seconds, bool bFrameTimes)
{
    const bool bGame = State != "bare" && State != "square" && State != "whole";
    const std::size_t NumPrograms = bGame ? s_Installs.size() : 1;
    std::vector<std::vector<SRun>> Runs(NumPrograms);
    for (int i = 0; i < NumRuns; ++i)
        for (std::size_t Install = 0; Install < NumPrograms; ++Install)
        {
            Runs[Install].push_back(RunWithRetries(Install, State, Driver, false, Seconds));
            if (!Runs[Install].back().bOK)
            {
                std::printf("  %-6s %-6s: the run failed\n", Driver.c_str(), State.c_str());
                return false;
            }
        }
    for (std::size_t Install = 0; Install < NumPrograms; ++Install)
    {
        std::printf("  %-6s %-6s%-8s", Driver.c_str(), State.c_str(), Install ? " (other)" : "");
        double Sum = 0, Main = 0, Presents = 0, Rects = 0, Presented = 0;
        std::vector<double> Percents;
        for (const SRun& Run : Runs[Install])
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
        if (Runs[Install].front().MedianSecond >= 0)
        {
            std::printf(" | median second");
            for (const SRun& Run : Runs[Install])
                std::printf(" %5.2f", 100.0 * Run.MedianSecond);
        }
        std::printf(" | %5.1f presents/s %6.1f rects/s %6.3f screens/s presented", Presents, Rects,
                    Presented / (800.0 * 600.0));
        if (bFrameTimes && Runs[Install].front().MedianGap >= 0)
        {
            // The pictures' pace: a step that takes too long shows as a long gap, which a mean of time hides.
            std::printf(" | gaps between presents, ms (median / 99th percentile / longest):");
            for (const SRun& Run : Runs[Install])
                std::printf(" %.1f/%.1f/%.1f", Run.MedianGap, Run.P99Gap, Run.LongestGap);
        }
        if (bGame)
        {
            const SRun Count = RunWithRetries(Install, State, Driver, true, Seconds);
            if (Count.bOK) std::printf(", %6.3f changed", Count.Changed / Count.Wall / (800.0 * 600.0));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--picture-child") == 0) ShowPicture(argv[0], argv[2], std::atoi(argv[3]));
    if (argc >= 4 && std::strcmp(argv[1], "--steady-child") == 0)
    {
        s_bCountChanges = argc >= 5 && std::strcmp(argv[4], "--count") == 0;
        CScreenFrame::SetUpdateFunction(PresentAndCount);
        const double Seconds = std::atof(argv[3]);
        const std::string State = argv[2];
        if (State == "bare" || State == "square" || State == "whole") RunReference(State, Seconds);
        RunGame(argv[0], argv[2], Seconds);
    }
    double Seconds = 10;
    int NumRuns = 3;
    std::string States = "menu,play,pause";
    std::string Drivers = std::getenv("DISPLAY") ? "dummy,x11" : "dummy";
    // Another build of this program (one from before a change, say), measured state by state beside this one.
    std::string Other;
    // Picture mode: state, steps, file.
    std::vector<std::string> Picture;
    if (argc >= 5 && std::strcmp(argv[1], "--picture") == 0) Picture = {argv[2], argv[3], argv[4]};
    // Frame-times mode: the gaps between presents beside the figures.
    bool bFrameTimes = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--frame-times") == 0)
        {
            bFrameTimes = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    for (int i = 1; i + 1 < argc && Picture.empty(); i += 2)
    {
        if (std::strcmp(argv[i], "--seconds") == 0)
            Seconds = std::max(1.0, std::atof(argv[i + 1]));
        else if (std::strcmp(argv[i], "--runs") == 0)
            NumRuns = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--states") == 0)
            States = argv[i + 1];
        else if (std::strcmp(argv[i], "--drivers") == 0)
            Drivers = argv[i + 1];
        else if (std::strcmp(argv[i], "--other") == 0)
            Other = argv[i + 1];
    }
    std::error_code Error;
    s_Homes = fs::temp_directory_path() / ("tavolin-bench-steady-" + std::to_string(getpid()));
    fs::create_directories(s_Homes);
    if (!MakeInstall(fs::read_symlink("/proc/self/exe", Error)) || (!Other.empty() && !MakeInstall(Other)))
    {
        std::fprintf(stderr, "No install could be made beside this program with %s\n", TAVOLIN_DATA_ZIP);
        RemoveInstalls();
        return 1;
    }
    if (!Picture.empty())
    {
        const bool bKnown =
            Picture[0] == "menu" || Picture[0] == "play" || Picture[0] == "pause" || Picture[0] == "editor";
        const bool bTaken = bKnown && std::getenv("DISPLAY") &&
                            TakePicture(Picture[0], std::max(0, std::atoi(Picture[1].c_str())), Picture[2]);
        if (!bTaken) std::fprintf(stderr, "No picture: a state menu, play or pause and DISPLAY are needed\n");
        RemoveInstalls();
        return bTaken ? 0 : 1;
    }
    std::printf("Processor time per second of real time (each run, %% of a core), over %.0f s a run; presents and\n"
                "pixels per second (a screen is 800 x 600). Targets under x11: menu under 2 %%, play under 5 %%.\n",
                Seconds);
    bool bOK = true;
    for (const std::string& Driver : Split(Drivers))
    {
        for (const std::string& State : Split(States))
            bOK = MeasureState(State, Driver, NumRuns, Seconds, bFrameTimes) && bOK;
        for (const char* pReference : {"bare", "square", "whole"})
            bOK = MeasureState(pReference, Driver, NumRuns, Seconds, bFrameTimes) && bOK;
    }
    RemoveInstalls();
    return bOK ? 0 : 1;
}
