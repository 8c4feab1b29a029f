// Runs the built program end to end: headless with a stop signal, and in a virtual X display with a screenshot.

#include "foundation/JString.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// An XWD screenshot's pixel as red, green and blue; false when the file is not one this reads.
struct SXwd
{
    std::vector<unsigned char> Bytes;
    unsigned HeaderSize = 0, Width = 0, Height = 0, ByteOrder = 0, BitsPerPixel = 0, BytesPerLine = 0, NumColors = 0;
    unsigned RedMask = 0, GreenMask = 0, BlueMask = 0;

    unsigned Field(int Index) const
    {
        const unsigned char* p = &Bytes[static_cast<std::size_t>(Index) * 4];
        return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
    }
    bool Read(const std::string& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
        if (Bytes.size() < 100) return false;
        HeaderSize = Field(0), Width = Field(4), Height = Field(5), ByteOrder = Field(7), BitsPerPixel = Field(11);
        BytesPerLine = Field(12), RedMask = Field(14), GreenMask = Field(15), BlueMask = Field(16);
        NumColors = Field(19);
        return (BitsPerPixel == 24 || BitsPerPixel == 32) &&
               Bytes.size() >= HeaderSize + NumColors * 12ull + static_cast<unsigned long long>(BytesPerLine) * Height;
    }
    static unsigned Channel(unsigned Pixel, unsigned Mask)
    {
        if (!Mask) return 0;
        int Shift = 0;
        while (!((Mask >> Shift) & 1))
            ++Shift;
        return ((Pixel & Mask) >> Shift) * 255 / (Mask >> Shift);
    }
    void Pixel(unsigned X, unsigned Y, unsigned* pRed, unsigned* pGreen, unsigned* pBlue) const
    {
        const unsigned Bpp = BitsPerPixel / 8;
        const unsigned char* p = &Bytes[HeaderSize + NumColors * 12 + Y * BytesPerLine + X * Bpp];
        unsigned Value = 0;
        for (unsigned i = 0; i < Bpp; ++i)
            Value |= unsigned(p[ByteOrder == 0 ? i : Bpp - 1 - i]) << (8 * i);
        *pRed = Channel(Value, RedMask), *pGreen = Channel(Value, GreenMask), *pBlue = Channel(Value, BlueMask);
    }
};

class ProgramRun : public TempDirTest
{
protected:
    // Whether the program got as far as making its user data folder, which it does after installing its signal
    // handlers: a fixed wait was too short for a sanitizer build on a busy machine, whose start-up alone took seconds.
    // The program is killed when it does not get there within a minute.
    bool WaitUntilSetUp(pid_t Pid)
    {
        const std::string Folder = PathOf("home/.local/share/Tavolin");
        for (int i = 0; i < 1200; ++i)
        {
            if (access(Folder.c_str(), F_OK) == 0) return true;
            int Status = 0;
            if (waitpid(Pid, &Status, WNOHANG) == Pid) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
        return false;
    }

    void TearDown() override
    {
        StopGame();
        m_Server.Stop();
        TempDirTest::TearDown();
    }
    std::vector<std::string> BaseEnvironment() const
    {
        return {"HOME=" + PathOf("home"), "XDG_DATA_HOME=" + PathOf("home/.local/share"), "ALSOFT_DRIVERS=null",
                "TAVOLIN_ALERT_ANSWER=no"};
    }

    // The game's exit status after a stop signal (-1 when it had to be killed or was not running).
    int StopGame()
    {
        if (m_Game <= 0) return -1;
        kill(m_Game, SIGTERM);
        const int Status = WaitForChild(m_Game, 10);
        m_Game = -1;
        return Status;
    }

    // Starts the program in a window on a new virtual display and lets it settle. Empty when it runs; otherwise why
    // not, with *pSkip set when the machine cannot show it (no server, or the platform failed to open a display
    // that answers, twice).
    std::string StartGameInX(bool* pSkip)
    {
        *pSkip = false;
        if (!IsProgramInPath("Xvfb"))
        {
            *pSkip = true;
            return "Xvfb is missing (Debian package xvfb)";
        }
        for (int Attempt = 0; Attempt < 2; ++Attempt)
        {
            if (!m_Server.Start())
            {
                *pSkip = true;
                return "Xvfb did not start";
            }
            std::vector<std::string> Env = BaseEnvironment();
            Env.push_back("DISPLAY=:" + m_Server.Number());
            Env.push_back("SDL_VIDEODRIVER=x11");
            m_Game = StartChild({TAVOLIN_PROGRAM_PATH, "/Windowed"}, Env, {.Output = PathOf("game-output.txt")});
            if (m_Game <= 0) return "the program could not be started";
            int Status = 0;
            for (int i = 0; i < 50 && waitpid(m_Game, &Status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waitpid(m_Game, &Status, WNOHANG) == 0) return std::string();
            m_Game = -1;
            m_Server.Stop();
            const int Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
            const std::string Output = ReadFile("game-output.txt");
            if (Code != 1 || Output.find(kCannotOpenDisplay) == std::string::npos)
                return "the program ended by itself with status " + std::to_string(Code) + ": " + Output;
        }
        *pSkip = true;
        return std::string("twice the program could not open the virtual display: ") + kCannotOpenDisplay;
    }
    // Runs a program against the display and waits for it; its exit status.
    int RunOnDisplay(std::vector<std::string> Argv)
    {
        const pid_t Pid = StartChild(Argv, {"DISPLAY=:" + m_Server.Number()});
        return Pid > 0 ? WaitForChild(Pid, 20) : -1;
    }
    bool TakeScreenshot(SXwd* pImage)
    {
        const std::string Shot = PathOf("shot.xwd");
        return RunOnDisplay({"xwd", "-root", "-silent", "-display", ":" + m_Server.Number(), "-out", Shot}) == 0 &&
               pImage->Read(Shot);
    }
    // Takes screenshots until one shows what Shows looks for, for up to Milliseconds; false if none did. Under a
    // loaded machine the program can take seconds to come up or to redraw.
    template <typename FShows> bool WaitForScreen(FShows Shows, int Milliseconds)
    {
        for (int Waited = 0;; Waited += 250)
        {
            SXwd Image;
            if (TakeScreenshot(&Image) && Image.Width >= 800 && Image.Height >= 600 && Shows(Image)) return true;
            if (Waited >= Milliseconds) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    // The program's exit status once it ended within the time; -1 while it still runs.
    int ExitStatusWithin(int Milliseconds)
    {
        for (int i = 0; i <= Milliseconds / 50; ++i)
        {
            int Status = 0;
            if (waitpid(m_Game, &Status, WNOHANG) == m_Game)
            {
                m_Game = -1;
                return WIFEXITED(Status) ? WEXITSTATUS(Status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    CVirtualDisplay m_Server;
    pid_t m_Game = -1;
};

// Without a window manager the window sits at the top left of the display. Whether a point shows the packed
// "Deep Water" backdrop: a vertical gradient from (40, 130, 170) to (10, 50, 80), lightened by up to 16 steps a
// channel by its shafts of light, within what 5-6-5 pixels lose (up to 8 steps a channel).
void GetBackdropColor(unsigned Y, int* pRed, int* pGreen, int* pBlue)
{
    const double t = (Y + 0.5) / 600.0;
    *pRed = static_cast<int>(40 + (10 - 40) * t);
    *pGreen = static_cast<int>(130 + (50 - 130) * t);
    *pBlue = static_cast<int>(170 + (80 - 170) * t);
}

bool IsBackground(const SXwd& Image, unsigned X, unsigned Y)
{
    unsigned Red, Green, Blue;
    Image.Pixel(X, Y, &Red, &Green, &Blue);
    int R, G, B;
    GetBackdropColor(Y, &R, &G, &B);
    auto Near = [](int Shown, int Expected) { return Shown >= Expected - 9 && Shown <= Expected + 25; };
    return Near(static_cast<int>(Red), R) && Near(static_cast<int>(Green), G) && Near(static_cast<int>(Blue), B);
}

// How many pixels of the X pointer's image under the pointer are not fully transparent (0: the pointer is
// invisible); -1 when the X libraries cannot be loaded. Loaded at run time, so the build needs no X headers.
int VisiblePointerPixels(const std::string& Display)
{
    struct SCursorImage // XFixesCursorImage's leading fields
    {
        short x, y;
        unsigned short width, height, xhot, yhot;
        unsigned long cursor_serial;
        unsigned long* pixels;
    };
    void* pX11 = dlopen("libX11.so.6", RTLD_NOW);
    void* pFixes = dlopen("libXfixes.so.3", RTLD_NOW);
    int Visible = -1;
    if (pX11 && pFixes)
    {
        auto pOpen = reinterpret_cast<void* (*)(const char*)>(dlsym(pX11, "XOpenDisplay"));
        auto pClose = reinterpret_cast<int (*)(void*)>(dlsym(pX11, "XCloseDisplay"));
        auto pFree = reinterpret_cast<int (*)(void*)>(dlsym(pX11, "XFree"));
        auto pImage = reinterpret_cast<SCursorImage* (*)(void*)>(dlsym(pFixes, "XFixesGetCursorImage"));
        void* pDisplay = pOpen && pClose && pFree && pImage ? pOpen((":" + Display).c_str()) : nullptr;
        if (pDisplay)
        {
            if (SCursorImage* p = pImage(pDisplay))
            {
                Visible = 0;
                for (int i = 0; i < p->width * p->height; ++i)
                    Visible += ((p->pixels[i] >> 24) & 0xff) != 0;
                pFree(p);
            }
            pClose(pDisplay);
        }
    }
    if (pFixes) dlclose(pFixes);
    if (pX11) dlclose(pX11);
    return Visible;
}

// The background drawn and the main menu open in the middle: the program is up and takes input.
// A row of the main menu's button column: the rows in which its caption's letters show, and their left and right.
struct SButtonRow
{
    unsigned Top = 0, Bottom = 0, Left = 0, Right = 0;
};

// The captions of the main menu's buttons: bands of rows with bright letters between x 300 and 500, y 240 to 440
// (a gap of a few rows, under a descender, stays inside one band).
std::vector<SButtonRow> FindButtonRows(const SXwd& Image)
{
    std::vector<SButtonRow> Rows;
    for (unsigned y = 240; y < 440; ++y)
    {
        unsigned Left = 1000, Right = 0;
        for (unsigned x = 300; x < 500; ++x)
        {
            unsigned Red, Green, Blue;
            Image.Pixel(x, y, &Red, &Green, &Blue);
            if (Red > 170 && Red + Green + Blue > 560) Left = std::min(Left, x), Right = std::max(Right, x);
        }
        if (Right == 0) continue;
        if (Rows.empty() || y > Rows.back().Bottom + 4) Rows.push_back(SButtonRow{y, y, Left, Right});
        SButtonRow& Row = Rows.back();
        Row.Bottom = y;
        Row.Left = std::min(Row.Left, Left);
        Row.Right = std::max(Row.Right, Right);
    }
    return Rows;
}

bool ShowsMainMenu(const SXwd& Image)
{
    return IsBackground(Image, 40, 300) && FindButtonRows(Image).size() == 5;
}

// The menu's five captions each centred on x 400, over the backdrop above and below the column.
bool ShowsCentredMainMenu(const SXwd& Image)
{
    if (!ShowsMainMenu(Image) || !IsBackground(Image, 400, 60) || !IsBackground(Image, 400, 500)) return false;
    for (const SButtonRow& Row : FindButtonRows(Image))
        if (std::abs(static_cast<int>(Row.Left + Row.Right) / 2 - 400) > 4) return false;
    return true;
}

// A point of background beside the main menu.
const unsigned kBackgroundX = 100, kBackgroundY = 450;
} // namespace

TEST_F(ProgramRun, HeadlessItRunsUntilTheStopSignalAndEndsWithStatusZero)
{
    std::vector<std::string> Env = BaseEnvironment();
    Env.push_back("SDL_VIDEODRIVER=dummy");
    const pid_t Pid = StartChild({TAVOLIN_PROGRAM_PATH}, Env);
    ASSERT_GT(Pid, 0);
    ASSERT_TRUE(WaitUntilSetUp(Pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int Status = 0;
    ASSERT_EQ(waitpid(Pid, &Status, WNOHANG), 0) << "the program ended by itself";
    kill(Pid, SIGTERM);
    EXPECT_EQ(WaitForChild(Pid, 10), 0);
    EXPECT_EQ(access(PathOf("home/.local/share/Tavolin").c_str(), F_OK), 0);
}

namespace
{
// Every file and folder below Root with its size and modification time, but the program's output files.
std::set<std::string> ListFiles(const std::string& Root)
{
    std::set<std::string> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
    {
        const std::string Name = Entry.path().filename().string();
        if (Name.rfind("output-", 0) == 0) continue;
        struct stat Status = {};
        lstat(Entry.path().c_str(), &Status);
        Files.insert(Entry.path().string() + " " + std::to_string(Status.st_size) + " " +
                     std::to_string(Status.st_mtim.tv_sec) + "." + std::to_string(Status.st_mtim.tv_nsec));
    }
    return Files;
}
} // namespace

// The program in an install folder of its own, started from another working folder, with a user data folder that
// cannot be made (XDG_DATA_HOME is a file) or written (a read-only folder): it names the folder and the reason, ends
// with status 1, and neither folder nor anything else below the test's gains or changes a file.
TEST_F(ProgramRun, WithoutAUsableUserDataFolderItNamesTheFolderAndEndsHavingWrittenNothing)
{
    const std::string Install = PathOf("install");
    std::filesystem::create_directories(Install);
    const std::filesystem::path Built = std::filesystem::path(TAVOLIN_PROGRAM_PATH).parent_path();
    for (const char* Name : {"tavolin", "Data.ZIP"})
    {
        const std::string From = (Built / Name).string(), To = Install + "/" + Name;
        if (link(From.c_str(), To.c_str()) != 0) std::filesystem::copy_file(From, To);
    }
    WriteFile("data-home-file", "x");
    const std::string ReadOnly = PathOf("read-only/Tavolin");
    std::filesystem::create_directories(ReadOnly);
    chmod(ReadOnly.c_str(), 0555);
    const bool bImmutable = access(ReadOnly.c_str(), W_OK) == 0 && SetFolderImmutable(ReadOnly, true);
    // The flag goes however the test ends, or the temporary folder could not be removed.
    struct SWritableAgain
    {
        const std::string& Folder;
        bool bImmutable;
        ~SWritableAgain()
        {
            if (bImmutable) SetFolderImmutable(Folder, false);
            chmod(Folder.c_str(), 0755);
        }
    } WritableAgain{ReadOnly, bImmutable};
    const struct
    {
        const char* DataHome;
        const char* Reason;
    } Cases[] = {{"data-home-file", "Not a directory"},
                 {"read-only", bImmutable ? "Operation not permitted" : "Permission denied"}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.DataHome);
        if (access((PathOf(Case.DataHome) + "/Tavolin").c_str(), W_OK) == 0 &&
            std::string(Case.DataHome) == "read-only")
        {
            ADD_FAILURE() << "no folder could be made read-only for this user";
            continue;
        }
        const std::set<std::string> Before = ListFiles(PathOf(""));
        std::vector<std::string> Env = {"HOME=" + PathOf("home"), "XDG_DATA_HOME=" + PathOf(Case.DataHome),
                                        "ALSOFT_DRIVERS=null", "SDL_VIDEODRIVER=dummy"};
        const std::string Output = std::string("output-") + Case.DataHome + ".txt";
        const pid_t Pid = StartChild({Install + "/tavolin", "/Windowed"}, Env, {.Output = PathOf(Output)});
        ASSERT_GT(Pid, 0);
        EXPECT_EQ(WaitForChild(Pid, 60), 1);
        const std::string Text = ReadFile(Output);
        EXPECT_NE(Text.find(PathOf(Case.DataHome) + "/Tavolin\n"), std::string::npos) << Text;
        EXPECT_NE(Text.find(Case.Reason), std::string::npos) << Text;
        EXPECT_EQ(ListFiles(PathOf("")), Before);
    }
}

// The program in an install folder whose data archive is missing, cut short or not a zip archive at all: before it
// looks up any picture or sound it names the archive and what is wrong with it, in plain lines, and ends with
// status 1.
TEST_F(ProgramRun, WithoutAReadableDataArchiveItNamesTheArchiveAndWhyAndEndsWithStatus1)
{
    const std::filesystem::path Built = std::filesystem::path(TAVOLIN_PROGRAM_PATH).parent_path();
    std::ifstream Archive(Built / "Data.ZIP", std::ios::binary);
    const std::string Whole((std::istreambuf_iterator<char>(Archive)), std::istreambuf_iterator<char>());
    ASSERT_GT(Whole.size(), 1000u);
    const struct
    {
        const char* Name;
        bool bPresent;
        std::string Bytes;
        const char* Title;
        const char* Reason;
    } Cases[] = {
        {"removed", false, "", "The game's data is missing", "No such file or directory"},
        {"cut", true, Whole.substr(0, Whole.size() / 2), "The game's data is damaged", "damaged or incomplete"},
        {"not-a-zip", true, "These are some words, not an archive.\n", "The game's data is damaged",
         "damaged or incomplete"}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string Install = PathOf(std::string("install-") + Case.Name);
        std::filesystem::create_directories(Install);
        const std::string Program = Install + "/tavolin";
        if (link(TAVOLIN_PROGRAM_PATH, Program.c_str()) != 0) std::filesystem::copy_file(TAVOLIN_PROGRAM_PATH, Program);
        if (Case.bPresent) WriteFile(std::string("install-") + Case.Name + "/Data.ZIP", Case.Bytes);
        std::vector<std::string> Env = BaseEnvironment();
        Env.push_back("SDL_VIDEODRIVER=dummy");
        const std::string Output = std::string("output-") + Case.Name + ".txt";
        const pid_t Pid = StartChild({Program, "/Windowed"}, Env, {.Output = PathOf(Output)});
        ASSERT_GT(Pid, 0);
        EXPECT_EQ(WaitForChild(Pid, 60), 1);
        const std::string Text = ReadFile(Output);
        EXPECT_NE(Text.find(Case.Title), std::string::npos) << Text;
        EXPECT_NE(Text.find(Install + "/Data.ZIP\n"), std::string::npos) << Text;
        EXPECT_NE(Text.find(Case.Reason), std::string::npos) << Text;
        // Said once, and no asset was looked up.
        EXPECT_EQ(Text.find(Case.Title), Text.rfind(Case.Title)) << Text;
        EXPECT_EQ(Text.find("Not Found"), std::string::npos) << Text;
        EXPECT_EQ(std::count_if(Text.begin(), Text.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }),
                  0)
            << "control bytes in: " << Text;
    }
}

namespace
{
// An X display no server answers on: neither its socket nor its lock file is there.
std::string DisplayWithoutServer()
{
    for (int Number = 900; Number < 1000; ++Number)
    {
        const std::string Name = std::to_string(Number);
        if (access(("/tmp/.X11-unix/X" + Name).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + Name + "-lock").c_str(), F_OK) != 0)
            return ":" + Name;
    }
    return std::string();
}

// A program's output for a failure's report, its control bytes escaped: a game drawn into it would fill the report,
// so its beginning and its end.
std::string OutputForReport(const std::string& Output)
{
    const std::string Shown =
        Output.size() <= 4000 ? Output : Output.substr(0, 2000) + "\n...\n" + Output.substr(Output.size() - 2000);
    return EscapeForReport(Shown.c_str(), 20000).GetpChars();
}
} // namespace

// Started from a launcher whose display went away (DISPLAY names no server, no terminal on its input or output) with
// no video driver asked for, it says no display could be opened, naming DISPLAY with its control bytes escaped, and
// ends with status 1 before it makes its user data folder, whatever back end CACA_DRIVER names for the coloured
// letters SDL falls to (none of theirs is written, and none can end the start first). Started from a desktop's menu
// (a display that opens, no terminal, no driver asked for), a driver asked for by name, or a terminal to draw the game
// in, it starts as before. A text-mode driver drawing the game is stopped before a start-up alert is printed: the
// alert is the last thing written, not followed by the driver's reset of the terminal.
TEST_F(ProgramRun, WithoutADisplayOrATerminalItSaysNoDisplayCouldBeOpenedAndEndsWithStatus1)
{
    const std::string NoServer = DisplayWithoutServer();
    ASSERT_FALSE(NoServer.empty()) << "no free display number";
    const int Terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(Terminal, 0);
    ASSERT_EQ(grantpt(Terminal), 0);
    ASSERT_EQ(unlockpt(Terminal), 0);
    const int TerminalSide = open(ptsname(Terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(TerminalSide, 0);
    // The program beside no data archive: a start-up alert comes once SDL's video runs.
    const std::string NoDataProgram = PathOf("install/tavolin");
    std::filesystem::create_directories(PathOf("install"));
    if (link(TAVOLIN_PROGRAM_PATH, NoDataProgram.c_str()) != 0)
        std::filesystem::copy_file(TAVOLIN_PROGRAM_PATH, NoDataProgram);
    const char* const kDataMissing = "The game's data is missing";

    enum class EEnd
    {
        Starts,    // it makes its user data folder and runs
        NoDisplay, // status 1: no display could be opened
        NoData,    // status 1: the start-up alert of the missing data archive
    };
    const struct
    {
        const char* Name;
        bool bServer;           // DISPLAY names the fixture's X server; otherwise one no server answers on
        const char* Driver;     // SDL_VIDEODRIVER; null: none asked for
        const char* CacaDriver; // CACA_DRIVER, the coloured letters' back end; null: unset
        const char* Term;       // TERM; null: unset, as a desktop's launcher leaves it
        bool bTerminal;         // the output is a terminal; otherwise a file
        bool bDataMissing;
        bool bDriverMayBeAbsent; // SDL may be built without the driver asked for
        EEnd End;
    } Cases[] = {
        {"no driver, no terminal", false, nullptr, nullptr, nullptr, false, false, false, EEnd::NoDisplay},
        // A back end that writes into the output: set-up and reset sequences.
        {"no driver, no terminal, letters on ncurses", false, nullptr, "ncurses", "xterm", false, false, false,
         EEnd::NoDisplay},
        // A back end that cannot open: the library crashes as its failed set-up is stopped.
        {"no driver, no terminal, letters on X", false, nullptr, "x11", nullptr, false, false, false, EEnd::NoDisplay},
        {"a desktop's display, no driver, no terminal", true, nullptr, nullptr, nullptr, false, false, false,
         EEnd::Starts},
        {"a text driver asked for", false, "caca", nullptr, "xterm", false, false, false, EEnd::Starts},
        {"a terminal to draw in", false, nullptr, nullptr, "xterm", true, false, false, EEnd::Starts},
        // The text-mode drivers drawing the game when its alert comes.
        {"caca drawing, the data missing", false, "caca", "ncurses", "xterm", false, true, false, EEnd::NoData},
        {"aalib drawing, the data missing", false, "aalib", nullptr, "xterm", false, true, true, EEnd::NoData},
    };
    std::string NotTried;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::string Display = NoServer + "\x1b[31m";
        if (Case.bServer)
        {
            if (!IsProgramInPath("Xvfb") || !m_Server.Start())
            {
                NotTried +=
                    std::string(NotTried.empty() ? "" : "; ") + Case.Name + " (Xvfb is missing or did not start)";
                continue;
            }
            Display = ":" + m_Server.Number();
        }
        std::filesystem::remove_all(PathOf("home"));
        std::filesystem::remove(PathOf("output-display.txt"));
        std::vector<std::string> Env = BaseEnvironment();
        Env.push_back("DISPLAY=" + Display);
        Env.push_back(Case.Driver ? std::string("SDL_VIDEODRIVER=") + Case.Driver : std::string("SDL_VIDEODRIVER"));
        Env.push_back(Case.CacaDriver ? std::string("CACA_DRIVER=") + Case.CacaDriver : std::string("CACA_DRIVER"));
        Env.push_back(Case.Term ? std::string("TERM=") + Case.Term : std::string("TERM"));
        SChildFiles Files = {.Output = PathOf("output-display.txt"), .Input = "/dev/null"};
        if (Case.bTerminal) Files = {.OutputDescriptor = TerminalSide, .Input = "/dev/null"};
        m_Game = StartChild({Case.bDataMissing ? NoDataProgram : std::string(TAVOLIN_PROGRAM_PATH), "/Windowed"}, Env,
                            Files);
        ASSERT_GT(m_Game, 0);
        if (Case.End == EEnd::Starts)
        {
            // Ended by itself or killed at the deadline, the program was waited for.
            const bool bSetUp = WaitUntilSetUp(m_Game);
            if (bSetUp)
            {
                kill(m_Game, SIGKILL);
                WaitForChild(m_Game, 10);
            }
            m_Game = -1;
            m_Server.Stop();
            // A terminal's output is not kept.
            const std::string Output = ReadFile("output-display.txt");
            EXPECT_TRUE(bSetUp) << OutputForReport(Output);
            EXPECT_EQ(Output.find("No display could be opened"), std::string::npos) << OutputForReport(Output);
            continue;
        }
        const SChildEnd End = WaitForChildEnd(m_Game, 60);
        m_Game = -1;
        const std::string Whole = ReadFile("output-display.txt");
        const std::string Text = OutputForReport(Whole);
        if (Case.End == EEnd::NoDisplay)
        {
            EXPECT_EQ(End.Status, 1) << End.Describe() << "\n" << Text;
            EXPECT_NE(Whole.find("No display could be opened (DISPLAY is \"" + NoServer + "\\x1B[31m\")"),
                      std::string::npos)
                << Text;
            EXPECT_EQ(Whole.find('\x1b'), std::string::npos) << Text;
            EXPECT_FALSE(std::filesystem::exists(PathOf("home/.local/share/Tavolin")));
            continue;
        }
        if (Case.bDriverMayBeAbsent && Whole.find("SDL_Init() failed: No available video device") != std::string::npos)
        {
            // This SDL was built without that driver: asked for by name, it is not found.
            NotTried +=
                std::string(NotTried.empty() ? "" : "; ") + Case.Name + " (SDL has no " + Case.Driver + " driver here)";
            continue;
        }
        EXPECT_EQ(End.Status, 1) << End.Describe() << "\n" << Text;
        const std::size_t Message = Whole.find(kDataMissing);
        if (Message == std::string::npos)
        {
            ADD_FAILURE() << "no message of the missing data: " << Text;
            continue;
        }
        // The driver did write into the output (or the order below would say nothing), and nothing of it follows the
        // message: the message comes after the driver's reset of the terminal, where it stays to be read.
        EXPECT_NE(Whole.rfind('\x1b', Message), std::string::npos) << Text;
        const std::string After = Whole.substr(Message);
        EXPECT_EQ(std::count_if(After.begin(), After.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }),
                  0)
            << "the driver wrote after the message: " << Text;
    }
    close(TerminalSide);
    close(Terminal);
    if (!NotTried.empty()) std::printf("Not tried here: %s\n", NotTried.c_str());
}

TEST_F(ProgramRun, AFaultSignalEndsItWithStatus42)
{
    std::vector<std::string> Env = BaseEnvironment();
    Env.push_back("SDL_VIDEODRIVER=dummy");
    const pid_t Pid = StartChild({TAVOLIN_PROGRAM_PATH}, Env);
    ASSERT_GT(Pid, 0);
    ASSERT_TRUE(WaitUntilSetUp(Pid));
    kill(Pid, SIGSEGV);
    EXPECT_EQ(WaitForChild(Pid, 10), 42);
}

TEST_F(ProgramRun, InAnXDisplayTheMainMenuShowsItsFiveButtonsCentredOverTheBackdrop)
{
    if (!IsProgramInPath("xwd")) GTEST_SKIP() << "xwd is missing (Debian package x11-apps); the window is not checked";
    bool bSkip = false;
    const std::string Failure = StartGameInX(&bSkip);
    if (bSkip) GTEST_SKIP() << Failure << "; the window is not checked";
    ASSERT_EQ(Failure, "");
    // The backdrop plays a round whose ball, bricks and sparks may cross the column or the points checked below:
    // the checks take the first frame, within 30 s, in which the menu shows centred; the last frame when none does.
    SXwd Image;
    WaitForScreen(
        [&Image](const SXwd& Shot) {
            Image = Shot;
            return ShowsCentredMainMenu(Shot);
        },
        30000);
    EXPECT_EQ(StopGame(), 0);
    ASSERT_GE(Image.Width, 800u);
    ASSERT_GE(Image.Height, 600u);
    // The backdrop shows around the menu, which draws only its buttons; the frame-rate line at the top is off, as
    // the "Display FPS" option is by default.
    EXPECT_TRUE(IsBackground(Image, 400, 60));
    EXPECT_TRUE(IsBackground(Image, 40, 300));
    EXPECT_TRUE(IsBackground(Image, 400, 500));
    EXPECT_TRUE(IsBackground(Image, 400, 18)) << "the frame-rate line shows";
    unsigned Red, Green, Blue;
    Image.Pixel(900, 700, &Red, &Green, &Blue); // outside the window
    EXPECT_LT(Red + Green + Blue, 30u);
    // "Main Menu Options" puts the column's centre at x 400 and its first button's top at y 260: five captions,
    // one below the other, each centred on 400.
    const std::vector<SButtonRow> Rows = FindButtonRows(Image);
    ASSERT_EQ(Rows.size(), 5u);
    EXPECT_GE(Rows[0].Top, 260u);
    EXPECT_LT(Rows[0].Top, 276u);
    for (const SButtonRow& Row : Rows)
    {
        const int Centre = static_cast<int>(Row.Left + Row.Right) / 2;
        EXPECT_NEAR(Centre, 400, 4) << "row at " << Row.Top;
    }
}

// What a new user does first: move the pointer over the window (it must stay visible: the platform's pointer, or
// the game's drawn in its place) and click Exit with one plain xdotool click, whose press and release arrive
// together.
TEST_F(ProgramRun, InAnXDisplayThePointerShowsAndAPlainClickOnExitEndsTheProgram)
{
    if (!IsProgramInPath("xdotool") || !IsProgramInPath("xwd"))
        GTEST_SKIP() << "xdotool or xwd is missing (Debian packages xdotool and x11-apps); input is not checked";
    bool bSkip = false;
    const std::string Failure = StartGameInX(&bSkip);
    if (bSkip) GTEST_SKIP() << Failure << "; input is not checked";
    ASSERT_EQ(Failure, "");
    ASSERT_TRUE(WaitForScreen(ShowsMainMenu, 30000)) << "the main menu did not show";
    ASSERT_EQ(RunOnDisplay({"xdotool", "mousemove", std::to_string(kBackgroundX), std::to_string(kBackgroundY)}), 0);
    // The game draws its pointer at the next picture after the motion reaches it: on a busy machine that can take a
    // while, so the screen is read until either pointer shows, within a generous deadline.
    int PointerPixels = 0;
    const auto DrawsItsOwnPointer = [](const SXwd& Image) {
        int Drawn = 0;
        for (unsigned y = kBackgroundY; y < kBackgroundY + 8; ++y)
            for (unsigned x = kBackgroundX; x < kBackgroundX + 8; ++x)
                Drawn += !IsBackground(Image, x, y);
        return Drawn > 0;
    };
    const bool bShown = WaitForScreen(
        [&](const SXwd& Image) {
            PointerPixels = VisiblePointerPixels(m_Server.Number());
            return PointerPixels != 0 || DrawsItsOwnPointer(Image);
        },
        20000);
    if (PointerPixels < 0)
        std::printf("libX11 or libXfixes could not be loaded: the platform pointer is not checked\n");
    else
        EXPECT_TRUE(bShown) << "no pointer over the window: the platform's is hidden and none is drawn";
    // Exit is the last button of the column; the pattern bricks laid behind the menu may cross the column for a
    // moment, so the rows are read from a frame that shows the five captions.
    std::vector<SButtonRow> Rows;
    ASSERT_TRUE(WaitForScreen(
        [&Rows](const SXwd& Image) {
            Rows = FindButtonRows(Image);
            return Rows.size() == 5u;
        },
        5000));
    const SButtonRow& Exit = Rows.back();
    ASSERT_EQ(RunOnDisplay({"xdotool", "mousemove", std::to_string((Exit.Left + Exit.Right) / 2),
                            std::to_string((Exit.Top + Exit.Bottom) / 2), "click", "1"}),
              0);
    EXPECT_EQ(ExitStatusWithin(30000), 0) << "the click on Exit was lost";
}

// The main menu has no cancel button: Escape leaves it up. Enter presses Play Game, which lists the players; Enter
// again chooses the focused player and once more starts the new-game menu's round: the menus go and a game starts.
TEST_F(ProgramRun, InAnXDisplayEscapeKeepsTheMainMenuAndEnterStartsAGame)
{
    if (!IsProgramInPath("xdotool") || !IsProgramInPath("xwd"))
        GTEST_SKIP() << "xdotool or xwd is missing (Debian packages xdotool and x11-apps); input is not checked";
    bool bSkip = false;
    const std::string Failure = StartGameInX(&bSkip);
    if (bSkip) GTEST_SKIP() << Failure << "; input is not checked";
    ASSERT_EQ(Failure, "");
    ASSERT_TRUE(WaitForScreen(ShowsMainMenu, 30000)) << "the main menu did not show";
    // Without a window manager keys go to the window under the pointer.
    ASSERT_EQ(RunOnDisplay({"xdotool", "mousemove", std::to_string(kBackgroundX), std::to_string(kBackgroundY)}), 0);
    ASSERT_EQ(RunOnDisplay({"xdotool", "key", "Escape"}), 0);
    ASSERT_EQ(ExitStatusWithin(800), -1) << "Escape quit from the main menu";
    ASSERT_TRUE(WaitForScreen(ShowsMainMenu, 2000)) << "Escape closed the main menu";
    ASSERT_EQ(RunOnDisplay({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(WaitForScreen([](const SXwd& Image) { return !ShowsMainMenu(Image); }, 10000))
        << "Play Game did not open the player list";
    // Return chooses the focused player, then starts the new-game menu's default round; a press that arrives
    // while a menu is still opening is pressed again (in play Return only skips the brick laying).
    bool bPlaying = false;
    for (int Press = 0; Press < 6 && !bPlaying; ++Press)
    {
        ASSERT_EQ(RunOnDisplay({"xdotool", "key", "Return"}), 0);
        bPlaying = WaitForScreen([](const SXwd& Image) { return FindButtonRows(Image).empty(); }, 2000);
    }
    EXPECT_TRUE(bPlaying) << "the menus are still open";
    EXPECT_EQ(ExitStatusWithin(500), -1) << "the program ended instead of starting a game";
    EXPECT_EQ(StopGame(), 0);
}

namespace
{
// Another program's hold on the X pointer, through libX11 loaded at run time (the build needs no X headers).
class CPointerHolder
{
public:
    ~CPointerHolder()
    {
        if (m_pDisplay) m_pClose(m_pDisplay);
        if (m_pX11) dlclose(m_pX11);
    }
    bool Open(const std::string& Display)
    {
        m_pX11 = dlopen("libX11.so.6", RTLD_NOW);
        if (!m_pX11) return false;
        m_pOpen = reinterpret_cast<void* (*)(const char*)>(dlsym(m_pX11, "XOpenDisplay"));
        m_pClose = reinterpret_cast<int (*)(void*)>(dlsym(m_pX11, "XCloseDisplay"));
        m_pRoot = reinterpret_cast<unsigned long (*)(void*)>(dlsym(m_pX11, "XDefaultRootWindow"));
        m_pGrab = reinterpret_cast<int (*)(void*, unsigned long, int, unsigned, int, int, unsigned long, unsigned long,
                                           unsigned long)>(dlsym(m_pX11, "XGrabPointer"));
        m_pUngrab = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(m_pX11, "XUngrabPointer"));
        m_pSync = reinterpret_cast<int (*)(void*, int)>(dlsym(m_pX11, "XSync"));
        if (!m_pOpen || !m_pClose || !m_pRoot || !m_pGrab || !m_pUngrab || !m_pSync) return false;
        m_pDisplay = m_pOpen((":" + Display).c_str());
        return m_pDisplay != nullptr;
    }
    // XGrabPointer's answer: 0 when this client now holds the pointer, 1 when another client does.
    int Grab()
    {
        const int Result = m_pGrab(m_pDisplay, m_pRoot(m_pDisplay), 0, 0, 1, 1, 0, 0, 0);
        m_pSync(m_pDisplay, 0);
        return Result;
    }
    void Ungrab()
    {
        m_pUngrab(m_pDisplay, 0);
        m_pSync(m_pDisplay, 0);
    }

private:
    void* m_pX11 = nullptr;
    void* m_pDisplay = nullptr;
    void* (*m_pOpen)(const char*) = nullptr;
    int (*m_pClose)(void*) = nullptr;
    unsigned long (*m_pRoot)(void*) = nullptr;
    int (*m_pGrab)(void*, unsigned long, int, unsigned, int, int, unsigned long, unsigned long,
                   unsigned long) = nullptr;
    int (*m_pUngrab)(void*, unsigned long) = nullptr;
    int (*m_pSync)(void*, int) = nullptr;
};
} // namespace

// In play the game holds the pointer in its window. While another program holds it the game does not wait for it:
// it keeps drawing and answering (Escape opens the pause menu), and takes the pointer once it is free.
TEST_F(ProgramRun, InAnXDisplayAPointerHeldByAnotherProgramLeavesTheGameDrawingAndIsTakenWhenFree)
{
    if (!IsProgramInPath("xdotool") || !IsProgramInPath("xwd"))
        GTEST_SKIP() << "xdotool or xwd is missing (Debian packages xdotool and x11-apps); input is not checked";
    bool bSkip = false;
    const std::string Failure = StartGameInX(&bSkip);
    if (bSkip) GTEST_SKIP() << Failure << "; the grab is not checked";
    ASSERT_EQ(Failure, "");
    CPointerHolder Holder;
    if (!Holder.Open(m_Server.Number())) GTEST_SKIP() << "libX11 could not be loaded; the grab is not checked";
    ASSERT_TRUE(WaitForScreen(ShowsMainMenu, 30000)) << "the main menu did not show";
    ASSERT_EQ(RunOnDisplay({"xdotool", "mousemove", std::to_string(kBackgroundX), std::to_string(kBackgroundY)}), 0);
    ASSERT_EQ(Holder.Grab(), 0) << "the test could not take the pointer";
    bool bPlaying = false;
    for (int Press = 0; Press < 8 && !bPlaying; ++Press)
    {
        ASSERT_EQ(RunOnDisplay({"xdotool", "key", "Return"}), 0);
        bPlaying = WaitForScreen([](const SXwd& Image) { return FindButtonRows(Image).empty(); }, 2000);
    }
    ASSERT_TRUE(bPlaying) << "the menus are still open";
    // Steering the ship, the game asks for the pointer, which the test holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(RunOnDisplay({"xdotool", "key", "Escape"}), 0);
    EXPECT_TRUE(WaitForScreen([](const SXwd& Image) { return !FindButtonRows(Image).empty(); }, 10000))
        << "the pause menu did not show while another program held the pointer";
    Holder.Ungrab();
    ASSERT_EQ(RunOnDisplay({"xdotool", "key", "Escape"}), 0);
    bool bTaken = false;
    for (int i = 0; i < 200 && !bTaken; ++i)
    {
        bTaken = Holder.Grab() == 1;
        if (!bTaken)
        {
            Holder.Ungrab();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EXPECT_TRUE(bTaken) << "back in play, the game did not take the free pointer";
    EXPECT_EQ(StopGame(), 0);
}

// F10 keeps a picture of the screen in the user data folder; the number sign plays the last commercial, which ends
// back in the main menu.
TEST_F(ProgramRun, InAnXDisplayF10KeepsAScreenshotAndACommercialPlaysFromTheMainMenu)
{
    if (!IsProgramInPath("xdotool") || !IsProgramInPath("xwd"))
        GTEST_SKIP() << "xdotool or xwd is missing (Debian packages xdotool and x11-apps); input is not checked";
    bool bSkip = false;
    const std::string Failure = StartGameInX(&bSkip);
    if (bSkip) GTEST_SKIP() << Failure << "; input is not checked";
    ASSERT_EQ(Failure, "");
    ASSERT_TRUE(WaitForScreen(ShowsMainMenu, 30000)) << "the main menu did not show";
    ASSERT_EQ(RunOnDisplay({"xdotool", "mousemove", std::to_string(kBackgroundX), std::to_string(kBackgroundY)}), 0);
    ASSERT_EQ(RunOnDisplay({"xdotool", "key", "F10"}), 0);
    const std::string Shot = PathOf("home/.local/share/Tavolin/Tavolin Screen Shot 00.TGA");
    for (int i = 0; i < 100 && !std::ifstream(Shot).good(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(std::ifstream(Shot).good()) << "no screenshot at " << Shot;

    ASSERT_EQ(RunOnDisplay({"xdotool", "key", "numbersign"}), 0);
    EXPECT_TRUE(WaitForScreen([](const SXwd& Image) { return FindButtonRows(Image).empty(); }, 10000))
        << "the commercial did not start";
    EXPECT_TRUE(WaitForScreen(ShowsMainMenu, 60000)) << "the commercial did not return to the main menu";
    EXPECT_EQ(StopGame(), 0);
}

// The game opens "readme.htm" of its own folder: the build puts it beside the program.
TEST(ProgramFolder, HoldsTheReadmeTheGameOpens)
{
    std::string Path(TAVOLIN_PROGRAM_PATH);
    Path = Path.substr(0, Path.rfind('/') + 1) + "readme.htm";
    std::ifstream File(Path);
    ASSERT_TRUE(File.good()) << Path;
    const std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    EXPECT_NE(Text.find("<title>Tavolin</title>"), std::string::npos);
}
