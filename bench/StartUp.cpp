// Start-up: from the process's start to the main menu's first presented frame, headless, with the shipped content;
// with a warm user folder (the frame caches already written) and a cold, empty one; left alone and with a player who
// presses a key whenever a slide is held. Each run is a new process of this program running the game's own start-up
// from an install folder of its own, reporting its processor time and the moment of that first frame. Beside it, the
// same run of the start-up slides alone (a new process, the video mode, two pictures shown, held and faded as the
// game shows its logo and splash): the floor the slides set. Targets: processor time to the menu under 0.5 s with a
// warm folder; wall time no more than the slides' own plus 0.5 s.
#include "blit/BlitType.h"
#include "shell/SlideShow.h"
#include "frames/Color.h"
#include "frames/DeferredCaches.h"
#include "frames/Frame.h"
#include "program/GameMain.h"
#include "shell/EventPump.h"
#include "shell/KeyboardState.h"
#include "shell/ScreenFrame.h"
#include "support/ChildProcess.h"

#include <SDL.h>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// ---- The measured process ---------------------------------------------------------------------------------------

bool s_bWatching = false;
bool s_bPresented = false;
int s_NumPresents = 0;

double MonotonicSeconds()
{
    timespec Now;
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// Presents as the screen does, and notes the first present once the watch began.
void PresentAndNote(SDL_Surface* pSurface, int Count, const CRect* pRects)
{
    if (Count == 0)
        SDL_Flip(pSurface);
    else
    {
        std::vector<SDL_Rect> Rects;
        for (int i = 0; i < Count; ++i)
            Rects.push_back(SDL_Rect{static_cast<Sint16>(pRects[i].left), static_cast<Sint16>(pRects[i].top),
                                     static_cast<Uint16>(pRects[i].Width()), static_cast<Uint16>(pRects[i].Height())});
        SDL_UpdateRects(pSurface, Count, Rects.data());
    }
    if (s_bWatching) s_bPresented = true;
    if (!s_bPresented) ++s_NumPresents;
}

// The impatient player: a key goes down and up at every look at the events while a slide is held.
void PumpAndPressAKey()
{
    PumpSDLEvents();
    KeyboardState::Instance().OnKeyDown(SDLK_SPACE);
    KeyboardState::Instance().OnKeyUp(SDLK_SPACE);
}

// "processor-seconds wall-clock-seconds presents" on the standard output (the presents before the menu's first
// frame), then the process ends.
[[noreturn]] void Report()
{
    const double Now = MonotonicSeconds();
    rusage Usage;
    getrusage(RUSAGE_SELF, &Usage);
    const double Cpu = static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
                       static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) * 1e-6;
    std::printf("%.6f %.6f %d\n", Cpu, Now, s_NumPresents);
    std::fflush(stdout);
    _exit(0);
}

// The game's start-up, then its main loop until the main menu's first frame is presented; when settling, on until
// the cache files the start-up left are written too (the run that makes a warm folder).
[[noreturn]] void RunGameToMenu(const char* Program, bool bSettle)
{
    char* Args[] = {const_cast<char*>(Program), nullptr};
    if (!StartProgram(1, Args)) _exit(1);
    s_bWatching = true;
    while (!s_bPresented || (bSettle && GetNumDeferredCaches() > 0))
        RunMainLoopTurn();
    Report();
}

// The slides alone, as the game shows them: a logo, a splash, the end of the show.
[[noreturn]] void RunSlidesAlone()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0) _exit(1);
    InitBlitters();
    SetGameBitDepth(16);
    if (!ChooseScreenMode(GetScreenFrame(), false)) _exit(1);
    CFrame Logo, Splash;
    Logo.Create(800, 600, 16);
    Logo.Fill(CColor(40, 80, 160, 255));
    Splash.Create(800, 600, 16);
    Splash.Fill(CColor(200, 160, 40, 255));
    CSlideShow Show(3.0f);
    Show.ShowFrame(&Logo, nullptr, nullptr);
    Show.ShowFrame(&Splash, nullptr, nullptr);
    Show.EndSlide();
    Report();
}

// ---- The measuring process --------------------------------------------------------------------------------------

namespace fs = std::filesystem;

// The install the runs start from: this program under the game's name beside the shipped content, in a folder of
// its own (the game finds its content beside itself).
fs::path s_Install;
fs::path s_Homes;

bool MakeInstall()
{
    std::error_code Error;
    const fs::path Self = fs::read_symlink("/proc/self/exe", Error);
    if (Error) return false;
    s_Install = Self.parent_path() / ("startup-install-" + std::to_string(getpid()));
    s_Homes = fs::temp_directory_path() / ("tavolin-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(s_Install);
    fs::create_directories(s_Homes);
    fs::create_hard_link(Self, s_Install / "tavolin", Error);
    if (Error) fs::copy_file(Self, s_Install / "tavolin", Error);
    if (Error) return false;
    fs::create_symlink(TAVOLIN_DATA_ZIP, s_Install / "Data.ZIP", Error);
    return !Error && fs::exists(TAVOLIN_DATA_ZIP);
}

void RemoveInstall()
{
    std::error_code Ignored;
    fs::remove_all(s_Install, Ignored);
    fs::remove_all(s_Homes, Ignored);
}

struct SRun
{
    bool bOK = false;
    double Cpu = 0, Wall = 0;
    int Presents = 0;
};

// One process: Mode "menu", "settle" (the menu, then the caches written) or "slides", with or without the key, in
// the home folder given.
SRun RunOnce(const char* Mode, bool bKey, const fs::path& Home)
{
    SRun Run;
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0) return Run;
    std::vector<std::string> Argv = {(s_Install / "tavolin").string(), "--startup-child", Mode};
    if (bKey) Argv.push_back("--key");
    fs::create_directories(Home);
    const double Start = MonotonicSeconds();
    const pid_t Pid =
        StartChild(Argv,
                   {"HOME=" + Home.string(), "XDG_DATA_HOME=" + (Home / "data").string(), "SDL_VIDEODRIVER=dummy",
                    "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"},
                   {.Output = {}, .bErrorsToOutput = false, .DescriptorThree = -1, .OutputDescriptor = Pipe[1]});
    close(Pipe[1]);
    std::string Output;
    char Buffer[256];
    ssize_t n;
    while (Pid >= 0 && ((n = read(Pipe[0], Buffer, sizeof Buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) Output.append(Buffer, static_cast<std::size_t>(n));
    close(Pipe[0]);
    int Status = 0;
    if (Pid < 0 || waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return Run;
    // The game writes its own lines too: the report is the last one.
    const std::size_t Last = Output.find_last_of('\n', Output.size() >= 2 ? Output.size() - 2 : 0);
    double End = 0;
    if (std::sscanf(Output.c_str() + (Last == std::string::npos ? 0 : Last + 1), "%lf %lf %d", &Run.Cpu, &End,
                    &Run.Presents) != 3)
        return Run;
    Run.Wall = End - Start;
    Run.bOK = true;
    return Run;
}

// Per row, the runs' figures (printed after the table).
std::map<std::string, std::vector<SRun>> s_Runs;

void Measure(benchmark::State& State, const char* Name, const char* Mode, bool bKey, bool bWarm)
{
    int Home = 0;
    auto NextHome = [&] { return s_Homes / (std::string(Name) + "-" + std::to_string(Home++)); };
    fs::path Warm;
    if (bWarm)
    {
        // One run first writes the caches: the measured runs find them.
        Warm = NextHome();
        if (!RunOnce(std::strcmp(Mode, "menu") == 0 ? "settle" : Mode, bKey, Warm).bOK)
        {
            State.SkipWithError("the start-up failed");
            return;
        }
    }
    double Cpu = 0, Presents = 0;
    for (auto _ : State)
    {
        const SRun Run = RunOnce(Mode, bKey, bWarm ? Warm : NextHome());
        if (!Run.bOK)
        {
            State.SkipWithError("the start-up failed");
            return;
        }
        State.SetIterationTime(Run.Wall);
        Cpu += Run.Cpu;
        Presents += Run.Presents;
        s_Runs[Name].push_back(Run);
    }
    State.counters["cpu_s"] = Cpu / static_cast<double>(State.iterations());
    State.counters["presents"] = Presents / static_cast<double>(State.iterations());
}

void BM_Menu_Warm(benchmark::State& State)
{
    Measure(State, "BM_Menu_Warm", "menu", false, true);
}
void BM_Menu_Cold(benchmark::State& State)
{
    Measure(State, "BM_Menu_Cold", "menu", false, false);
}
void BM_Menu_WarmWithKey(benchmark::State& State)
{
    Measure(State, "BM_Menu_WarmWithKey", "menu", true, true);
}
void BM_Menu_ColdWithKey(benchmark::State& State)
{
    Measure(State, "BM_Menu_ColdWithKey", "menu", true, false);
}
void BM_Reference_Slides(benchmark::State& State)
{
    Measure(State, "BM_Reference_Slides", "slides", false, false);
}
void BM_Reference_SlidesWithKey(benchmark::State& State)
{
    Measure(State, "BM_Reference_SlidesWithKey", "slides", true, false);
}

BENCHMARK(BM_Reference_Slides)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Menu_Warm)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Menu_Cold)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Reference_SlidesWithKey)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Menu_WarmWithKey)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Menu_ColdWithKey)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

const SRun* FindRuns(const std::string& Name, std::size_t* pCount)
{
    const auto Found = s_Runs.find(Name);
    *pCount = Found == s_Runs.end() ? 0 : Found->second.size();
    return *pCount ? Found->second.data() : nullptr;
}

void PrintSummary()
{
    // The slides alone fade four times for half a second (the logo in and out, the splash in and out).
    std::printf("\nPresents while the slides alone fade (two seconds of fades, at most 65 a second):");
    for (const char* Reference : {"BM_Reference_Slides", "BM_Reference_SlidesWithKey"})
    {
        std::size_t NumRuns = 0;
        const SRun* pRuns = FindRuns(Reference, &NumRuns);
        for (std::size_t i = 0; i < NumRuns; ++i)
            std::printf(" %.1f", pRuns[i].Presents / 2.0);
    }
    std::printf(" a second\n");
    std::printf("\nEach run (processor s, wall s), and against the targets\n");
    const struct
    {
        const char* Row;
        const char* Reference;
    } kRows[] = {{"BM_Menu_Warm", "BM_Reference_Slides"},
                 {"BM_Menu_Cold", "BM_Reference_Slides"},
                 {"BM_Menu_WarmWithKey", "BM_Reference_SlidesWithKey"},
                 {"BM_Menu_ColdWithKey", "BM_Reference_SlidesWithKey"}};
    for (const auto& Row : kRows)
    {
        std::size_t NumRuns = 0, NumReferences = 0;
        const SRun* pRuns = FindRuns(Row.Row, &NumRuns);
        const SRun* pReferences = FindRuns(Row.Reference, &NumReferences);
        if (!pRuns || !pReferences) continue;
        double ReferenceWall = 0;
        for (std::size_t i = 0; i < NumReferences; ++i)
            ReferenceWall += pReferences[i].Wall / static_cast<double>(NumReferences);
        std::printf("  %-22s", Row.Row);
        double Cpu = 0, Wall = 0;
        for (std::size_t i = 0; i < NumRuns; ++i)
        {
            std::printf(" (%.2f, %.2f)", pRuns[i].Cpu, pRuns[i].Wall);
            Cpu += pRuns[i].Cpu / static_cast<double>(NumRuns);
            Wall += pRuns[i].Wall / static_cast<double>(NumRuns);
        }
        std::printf("\n    processor %.2f s%s; wall %.2f s, the slides alone %.2f s: %+.2f s (target at most +0.5)\n",
                    Cpu, std::strstr(Row.Row, "Warm") ? " (target under 0.5)" : "", Wall, ReferenceWall,
                    Wall - ReferenceWall);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--startup-child") == 0)
    {
        CScreenFrame::SetUpdateFunction(PresentAndNote);
        if (argc >= 4 && std::strcmp(argv[3], "--key") == 0) CSlideShow::SetEventPump(PumpAndPressAKey);
        if (std::strcmp(argv[2], "menu") == 0 || std::strcmp(argv[2], "settle") == 0)
            RunGameToMenu(argv[0], std::strcmp(argv[2], "settle") == 0);
        RunSlidesAlone();
    }
    benchmark::Initialize(&argc, argv);
    if (!MakeInstall())
    {
        std::fprintf(stderr, "No install could be made beside this program with %s\n", TAVOLIN_DATA_ZIP);
        RemoveInstall();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    RemoveInstall();
    benchmark::Shutdown();
    return 0;
}
