// Runs the built program end to end: the start-up smoke test, headless with a stop signal, and in a virtual X display
// with a screenshot.
#include "game/Playfield.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
// Starts Argv[0] (searched in PATH) with the extra environment entries; -1 when it cannot be started.
// DisplayFd, when given, becomes the child's descriptor 3.
pid_t Start(const std::vector<std::string>& Argv, const std::vector<std::string>& Env, int DisplayFd = -1)
{
    std::vector<char*> Args, Envp;
    for (const std::string& A : Argv)
        Args.push_back(const_cast<char*>(A.c_str()));
    Args.push_back(nullptr);
    std::vector<std::string> All(Env);
    for (char** pp = environ; *pp; ++pp)
    {
        const std::string Entry = *pp;
        bool bOverridden = false;
        for (const std::string& E : Env)
            bOverridden |= Entry.compare(0, E.find('=') + 1, E, 0, E.find('=') + 1) == 0;
        if (!bOverridden) All.push_back(Entry);
    }
    for (const std::string& E : All)
        Envp.push_back(const_cast<char*>(E.c_str()));
    Envp.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    if (DisplayFd >= 0) posix_spawn_file_actions_adddup2(&Actions, DisplayFd, 3);
    pid_t Pid = -1;
    const int Result = posix_spawnp(&Pid, Args[0], &Actions, nullptr, Args.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    return Result == 0 ? Pid : -1;
}

// The exit status, or -1 when it did not end normally within the time.
int WaitForExit(pid_t Pid, int Seconds)
{
    for (int i = 0; i < Seconds * 20; ++i)
    {
        int Status = 0;
        if (waitpid(Pid, &Status, WNOHANG) == Pid) return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    return -1;
}

bool IsProgramInPath(const char* Name)
{
    const char* Path = std::getenv("PATH");
    std::string Paths = Path ? Path : "";
    std::size_t Start = 0;
    while (Start <= Paths.size())
    {
        const std::size_t End = Paths.find(':', Start);
        const std::string Dir = Paths.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
        if (!Dir.empty() && access((Dir + "/" + Name).c_str(), X_OK) == 0) return true;
        if (End == std::string::npos) break;
        Start = End + 1;
    }
    return false;
}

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
    std::vector<std::string> BaseEnvironment() const
    {
        return {"HOME=" + PathOf("home"), "XDG_DATA_HOME=" + PathOf("home/.local/share"), "ALSOFT_DRIVERS=null",
                "TAVOLIN_ALERT_ANSWER=no"};
    }
};
} // namespace

TEST_F(ProgramRun, WithExitItEndsWithStatusZeroRightAfterTheStartUpFindsEveryAsset)
{
    std::vector<std::string> Env = BaseEnvironment();
    Env.push_back("SDL_VIDEODRIVER=dummy");
    const pid_t Pid = Start({TAVOLIN_PROGRAM_PATH, "/exit"}, Env);
    ASSERT_GT(Pid, 0);
    EXPECT_EQ(WaitForExit(Pid, 60), 0);
    // The start-up wrote the install path into the registry emulation under the user data folder.
    EXPECT_EQ(access(PathOf("home/.local/share/Tavolin/Registry").c_str(), F_OK), 0);
}

TEST_F(ProgramRun, HeadlessItRunsUntilTheStopSignalAndEndsWithStatusZero)
{
    std::vector<std::string> Env = BaseEnvironment();
    Env.push_back("SDL_VIDEODRIVER=dummy");
    const pid_t Pid = Start({TAVOLIN_PROGRAM_PATH}, Env);
    ASSERT_GT(Pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int Status = 0;
    ASSERT_EQ(waitpid(Pid, &Status, WNOHANG), 0) << "the program ended by itself";
    kill(Pid, SIGTERM);
    EXPECT_EQ(WaitForExit(Pid, 10), 0);
    EXPECT_EQ(access(PathOf("home/.local/share/Tavolin").c_str(), F_OK), 0);
}

TEST_F(ProgramRun, AFaultSignalEndsItWithStatus42)
{
    std::vector<std::string> Env = BaseEnvironment();
    Env.push_back("SDL_VIDEODRIVER=dummy");
    const pid_t Pid = Start({TAVOLIN_PROGRAM_PATH}, Env);
    ASSERT_GT(Pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    kill(Pid, SIGSEGV);
    EXPECT_EQ(WaitForExit(Pid, 10), 42);
}

TEST_F(ProgramRun, InAnXDisplayTheMainMenuShowsOverTheBackdropWithTheMessagePanel)
{
    if (!IsProgramInPath("Xvfb") || !IsProgramInPath("xwd"))
        GTEST_SKIP() << "Xvfb or xwd is missing (Debian packages xvfb and x11-apps); the window is not checked";
    // Xvfb picks a free display and writes its number to descriptor 3. Servers of other sessions sharing /tmp can
    // take the same number from another namespace; the program then cannot reach its display (status 1) and the
    // run is repeated on a new server.
    const std::string Shot = PathOf("shot.xwd");
    int GameStatus = -1, XwdStatus = -1;
    for (int Attempt = 0; Attempt < 3; ++Attempt)
    {
        int Pipe[2];
        ASSERT_EQ(pipe(Pipe), 0);
        const pid_t Server =
            Start({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, Pipe[1]);
        close(Pipe[1]);
        ASSERT_GT(Server, 0);
        std::string Display;
        pollfd Wait{Pipe[0], POLLIN, 0};
        char c = 0;
        while (poll(&Wait, 1, 10000) > 0 && read(Pipe[0], &c, 1) == 1 && c != '\n')
            Display += c;
        close(Pipe[0]);
        if (Display.empty())
        {
            kill(Server, SIGTERM);
            WaitForExit(Server, 5);
            GTEST_SKIP() << "Xvfb did not start; the window is not checked";
        }
        std::vector<std::string> Env = BaseEnvironment();
        Env.push_back("DISPLAY=:" + Display);
        Env.push_back("SDL_VIDEODRIVER=x11");
        const pid_t Game = Start({TAVOLIN_PROGRAM_PATH, "/Windowed"}, Env);
        ASSERT_GT(Game, 0);
        // The packaged start-up loads every asset first: screenshots are taken until the backdrop shows (at most
        // 30 s), while the start-up message is still in the message panel.
        bool bEnded = false;
        for (int Shots = 0; Shots < 60; ++Shots)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            int Status = 0;
            if (waitpid(Game, &Status, WNOHANG) == Game)
            {
                GameStatus = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
                bEnded = true;
                break;
            }
            const pid_t Xwd = Start({"xwd", "-root", "-silent", "-display", ":" + Display, "-out", Shot}, {});
            XwdStatus = Xwd > 0 ? WaitForExit(Xwd, 20) : -1;
            if (XwdStatus != 0) break;
            SXwd Probe;
            if (!Probe.Read(Shot) || Probe.Width < 800 || Probe.Height < 600) break;
            unsigned Red, Green, Blue;
            Probe.Pixel(400, 500, &Red, &Green, &Blue);
            if (Blue > 100 && Red < 60) break; // the backdrop's blue, no longer the black of the start-up
        }
        if (bEnded)
        {
            kill(Server, SIGTERM);
            WaitForExit(Server, 10);
            if (GameStatus == 1) continue;
            FAIL() << "the program ended by itself with status " << GameStatus;
        }
        kill(Game, SIGTERM);
        GameStatus = WaitForExit(Game, 10);
        kill(Server, SIGTERM);
        WaitForExit(Server, 10);
        break;
    }
    if (GameStatus == 1) GTEST_SKIP() << "the program could not reach the virtual display; the window is not checked";
    EXPECT_EQ(GameStatus, 0);
    ASSERT_EQ(XwdStatus, 0);
    SXwd Image;
    ASSERT_TRUE(Image.Read(Shot));
    ASSERT_GE(Image.Width, 800u);
    ASSERT_GE(Image.Height, 600u);
    // Without a window manager the window sits at the top left; the backdrop shows around the main menu in the
    // middle.
    auto IsBackground = [&](unsigned X, unsigned Y) {
        unsigned Red, Green, Blue;
        Image.Pixel(X, Y, &Red, &Green, &Blue);
        u8 R, G, B;
        CPlayfield::GetPlainBackgroundColor(static_cast<int>(X), static_cast<int>(Y), 600, &R, &G, &B);
        // 5-6-5 pixels lose up to 8 steps a channel.
        return std::abs(static_cast<int>(Red) - R) <= 9 && std::abs(static_cast<int>(Green) - G) <= 9 &&
               std::abs(static_cast<int>(Blue) - B) <= 9;
    };
    EXPECT_TRUE(IsBackground(400, 60));
    EXPECT_TRUE(IsBackground(40, 300));
    EXPECT_TRUE(IsBackground(400, 500));
    // The main menu: its left edge on the middle row and its top above that.
    unsigned Left = 40;
    while (Left < 400 && IsBackground(Left, 300))
        ++Left;
    ASSERT_LT(Left, 400u) << "no window in the middle of the screen";
    unsigned Top = 300;
    while (Top > 60 && !IsBackground(Left + 5, Top - 1))
        --Top;
    ASSERT_GT(Top, 60u);
    // The "Tavolin" skin's panel is a dark navy, darker than the backdrop behind it.
    unsigned Red, Green, Blue;
    Image.Pixel(Left + 20, 300, &Red, &Green, &Blue);
    u8 R, G, B;
    CPlayfield::GetPlainBackgroundColor(static_cast<int>(Left + 20), 300, 600, &R, &G, &B);
    EXPECT_LT(Red + Green + Blue + 60, static_cast<unsigned>(R + G + B))
        << "panel " << Red << " " << Green << " " << Blue;
    Image.Pixel(900, 700, &Red, &Green, &Blue); // outside the window
    EXPECT_LT(Red + Green + Blue, 30u);
    // The message panel beside the play area shows the start-up message: some of its pixels are not backdrop.
    int TextPixels = 0;
    for (unsigned Y = 380; Y < 560; ++Y)
        for (unsigned X = 640; X < 788; ++X)
            TextPixels += !IsBackground(X, Y);
    EXPECT_GT(TextPixels, 20) << "no text in the message panel";
}
