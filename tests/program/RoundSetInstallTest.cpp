// Tests of installing round-set files named on the command line: in-process, and as the program started with a set
// and no terminal (this test program started again as the game, its alert windows answered by a driver).
#include "program/RoundSetInstall.h"

#include "files/File.h"
#include "platform/HalSystem.h"
#include "program/GameMain.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/EventPump.h"
#include "shell/StartUpAlert.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

TEST(RoundSetArguments, TheExtensionIsMatchedWithoutRegardToCase)
{
    EXPECT_TRUE(IsRoundSetArgument("/x/Levels.TavolinUV"));
    EXPECT_TRUE(IsRoundSetArgument("Levels.tavolinuv"));
    EXPECT_FALSE(IsRoundSetArgument("Levels.TavolinUV.txt"));
    EXPECT_FALSE(IsRoundSetArgument("LevelsTavolinUV"));
    EXPECT_FALSE(IsRoundSetArgument("/tmp/x.y/Levels"));
}

TEST(RoundSetArguments, OnlyUsableFileNamesAreInstalled)
{
    struct SCase
    {
        std::string Path;
        const char* Expected; // null: refused
    };
    const std::vector<SCase> Cases = {
        {"/home/a/Levels%20One.TavolinUV", "Levels One.TavolinUV"},
        {"../../../etc/evil.TavolinUV", "evil.TavolinUV"},
        {"plain.TavolinUV", "plain.TavolinUV"},
        {"%%2020.TavolinUV", "% 20.TavolinUV"},
        {"/some/folder/", nullptr},
        {"x/..", nullptr},
        {"x/.", nullptr},
        {"a\nb.TavolinUV", nullptr},
        {"tab\there.TavolinUV", nullptr},
        {std::string(300, 'n') + ".TavolinUV", nullptr},
    };
    for (const SCase& Case : Cases)
    {
        CJString Name;
        const bool bUsable = GetRoundSetInstallName(Case.Path.c_str(), &Name);
        EXPECT_EQ(bUsable, Case.Expected != nullptr) << Case.Path;
        if (bUsable && Case.Expected)
        {
            EXPECT_STREQ(Name.GetpChars(), Case.Expected) << Case.Path;
        }
    }
}

namespace
{
// A round set the game reads: one empty round.
void WriteRoundSet(const std::string& Path)
{
    CRoundSetUserMade Set;
    Set.m_RoundArray.Add(JNEW CBrickLayout);
    ASSERT_TRUE(Set.SaveToFile(Path.c_str(), CFile::modeCreateFolders | CFile::modeAbsolutePath)) << Path;
}

// Bytes that are no object file.
std::string RandomBytes()
{
    std::string Bytes(10000, '\0');
    for (std::size_t i = 0; i < Bytes.size(); ++i)
        Bytes[i] = static_cast<char>((i * 7919u) ^ (i >> 3));
    return Bytes;
}

// Permission bits the editor's own saves get: what the creation mask leaves of 0666.
mode_t EditorFileMode()
{
    const mode_t Mask = umask(0);
    umask(Mask);
    return 0666 & ~Mask;
}

class RoundSetInstall : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        unsetenv("TAVOLIN_ALERT_ANSWER");
    }
    void TearDown() override
    {
        unsetenv("TAVOLIN_ALERT_ANSWER");
        SetRoundSetInstallSyncForTests(nullptr);
        TempDirTest::TearDown();
    }
    std::string Rounds() const { return PathOf("home/.local/share/Tavolin/Rounds"); }
    std::vector<std::string> RoundsFiles() const
    {
        std::vector<std::string> Names;
        if (DIR* pDir = opendir(Rounds().c_str()))
        {
            while (const dirent* pEntry = readdir(pDir))
                if (std::string(pEntry->d_name) != "." && std::string(pEntry->d_name) != "..")
                    Names.push_back(pEntry->d_name);
            closedir(pDir);
        }
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    // The environment of the program started for a test: this test's home and data folders, no display, no sound and
    // no answer given beforehand, with More's entries besides.
    std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& More = {}) const
    {
        std::vector<std::string> Env = {"HOME=" + PathOf("home"), "XDG_DATA_HOME=" + PathOf("home/.local/share"),
                                        "SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null", "TAVOLIN_ALERT_ANSWER="};
        Env.insert(Env.end(), More.begin(), More.end());
        return Env;
    }
};

// A program started at a terminal of its own (a pseudo-terminal), which the test types into. What the terminal shows
// is read as it comes, so that the program never waits to write; every wait has a generous deadline, for a start on a
// busy machine.
class CTerminalProgram
{
public:
    // Argv in this process's environment, where each of Env's "NAME=value" entries takes the place of the entry of
    // that name.
    CTerminalProgram(const std::vector<std::string>& Argv, const std::vector<std::string>& Env)
    {
        // Made before the fork: the child only executes.
        const CChildArguments Arguments(Argv, Env);
        m_Pid = forkpty(&m_Terminal, nullptr, nullptr, nullptr);
        if (m_Pid == 0)
        {
            execve(Arguments.GetArgv()[0], Arguments.GetArgv(), Arguments.GetEnvp());
            _exit(127);
        }
    }
    ~CTerminalProgram()
    {
        if (m_Pid > 0 && !m_bEnded)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Terminal >= 0) close(m_Terminal);
    }
    CTerminalProgram(const CTerminalProgram&) = delete;
    CTerminalProgram& operator=(const CTerminalProgram&) = delete;

    bool IsStarted() const { return m_Pid > 0; }
    pid_t GetPid() const { return m_Pid; }
    const std::string& GetShown() const { return m_Shown; }
    // Reads what the terminal shows within Milliseconds; false when nothing came.
    bool Read(int Milliseconds)
    {
        pollfd Wait = {m_Terminal, POLLIN, 0};
        char Chunk[512];
        if (poll(&Wait, 1, Milliseconds) <= 0) return false;
        const ssize_t Read = read(m_Terminal, Chunk, sizeof(Chunk));
        if (Read > 0) m_Shown.append(Chunk, static_cast<std::size_t>(Read));
        return Read > 0;
    }
    // Whether Text was shown Count times within two minutes.
    bool WaitFor(const std::string& Text, std::size_t Count = 1)
    {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (CountShown(Text) < Count && std::chrono::steady_clock::now() < Deadline)
            Read(100);
        return CountShown(Text) >= Count;
    }
    void Type(const std::string& Keys) { ASSERT_EQ(write(m_Terminal, Keys.data(), Keys.size()), ssize_t(Keys.size())); }
    // The program's exit status once it ended by itself, reading what it shows meanwhile; -1 when it did not end
    // normally or not within Seconds (it is killed then).
    int WaitForEnd(int Seconds)
    {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
        int Status = 0;
        while (waitpid(m_Pid, &Status, WNOHANG) != m_Pid)
        {
            if (std::chrono::steady_clock::now() >= Deadline) return -1;
            Read(50);
        }
        m_bEnded = true;
        while (Read(0))
        {
        }
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

private:
    std::size_t CountShown(const std::string& Text) const
    {
        std::size_t Count = 0;
        for (std::size_t At = m_Shown.find(Text); At != std::string::npos; At = m_Shown.find(Text, At + 1))
            ++Count;
        return Count;
    }
    pid_t m_Pid = -1;
    int m_Terminal = -1;
    bool m_bEnded = false;
    std::string m_Shown;
};
} // namespace

TEST_F(RoundSetInstall, AYesInstallsTheDecodedNameOnceAndAskesNoMore)
{
    WriteRoundSet(PathOf("src/Levels%20One.TavolinUV"));
    const std::string Content = ReadFile("src/Levels%20One.TavolinUV");
    chmod(PathOf("src/Levels%20One.TavolinUV").c_str(), 0600);
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    EXPECT_TRUE(InstallRoundSetFile(PathOf("src/Levels%20One.TavolinUV").c_str()));
    EXPECT_EQ(RoundsFiles(), (std::vector<std::string>{"Levels One.TavolinUV"}));
    EXPECT_EQ(ReadFile("home/.local/share/Tavolin/Rounds/Levels One.TavolinUV"), Content);
    struct stat Info;
    ASSERT_EQ(stat((Rounds() + "/Levels One.TavolinUV").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, EditorFileMode()) << "not the permissions of the editor's own sets";
    // A second start only says it is installed, and keeps the file.
    WriteFile("src/Levels%20One.TavolinUV", "changed");
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Levels%20One.TavolinUV").c_str()));
    EXPECT_EQ(ReadFile("home/.local/share/Tavolin/Rounds/Levels One.TavolinUV"), Content);
}

TEST_F(RoundSetInstall, NoAndFailuresLeaveNothingBehind)
{
    WriteRoundSet(PathOf("src/Set.TavolinUV"));
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Set.TavolinUV").c_str())); // no terminal, no answer: No
    EXPECT_TRUE(RoundsFiles().empty());
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Missing.TavolinUV").c_str()));
    // A folder is no file to copy: neither the file nor its temporary is left.
    ASSERT_EQ(mkdir(PathOf("src/Folder.TavolinUV").c_str(), 0700), 0);
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Folder.TavolinUV").c_str()));
    EXPECT_TRUE(RoundsFiles().empty());
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/..").c_str()));
    EXPECT_TRUE(RoundsFiles().empty());
}

TEST_F(RoundSetInstall, ADestinationThatIsALinkIsNeverWrittenThrough)
{
    WriteRoundSet(PathOf("src/Set.TavolinUV"));
    WriteFile("victim", "keep");
    std::filesystem::create_directories(Rounds());
    ASSERT_EQ(symlink(PathOf("victim").c_str(), (Rounds() + "/Set.TavolinUV").c_str()), 0);
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Set.TavolinUV").c_str()));
    EXPECT_EQ(ReadFile("victim"), "keep");
}

// The new-set dialog's name rules hold for an installed set too, and a path that is no readable file is told before
// any question: nothing is asked, nothing is written.
TEST_F(RoundSetInstall, NamesTheDialogRefusesAndMissingFilesAreRefusedBeforeAsking)
{
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    ASSERT_EQ(mkdir(PathOf("src").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(PathOf("src/Folder.TavolinUV").c_str(), 0700), 0);
    const struct
    {
        std::string File;
        bool bWritten;
        const char* Said;
    } Cases[] = {{"..TavolinUV", true, "dot"},
                 {".Hidden.TavolinUV", true, "dot"},
                 {".TavolinUV", true, "no name"},
                 {"a:b.TavolinUV", true, "character"},
                 {std::string(101, 'n') + ".TavolinUV", true, "100 bytes"},
                 {"Missing.TavolinUV", false, "Could not open"},
                 {"Folder.TavolinUV", false, "Could not open"}};
    for (const auto& Case : Cases)
    {
        if (Case.bWritten) WriteFile("src/" + Case.File, "rounds");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(InstallRoundSetFile(PathOf("src/" + Case.File).c_str())) << Case.File;
        const std::string Said = testing::internal::GetCapturedStderr();
        EXPECT_NE(Said.find(Case.Said), std::string::npos) << Said;
        EXPECT_EQ(Said.find("Would you like"), std::string::npos) << Said;
        EXPECT_TRUE(RoundsFiles().empty()) << Case.File;
    }
}

// The copy an install killed half-way leaves in Rounds/ is named as the sweep of unfinished saves expects, and the
// next install clears it away.
TEST_F(RoundSetInstall, AKilledInstallsCopyIsSweptAway)
{
    std::filesystem::create_directories(Rounds());
    std::string Leftover = GetRoundSetInstallTemporaryTemplate(Rounds() + "/Set.TavolinUV");
    ASSERT_EQ(Leftover.substr(Leftover.size() - 6), "XXXXXX");
    Leftover.replace(Leftover.size() - 6, 6, "aB3dE9");
    std::ofstream(Leftover) << "half";
    const std::filesystem::file_time_type Old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(Leftover, Old);
    ASSERT_EQ(RoundsFiles().size(), 1u);
    WriteRoundSet(PathOf("src/Other.TavolinUV"));
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    EXPECT_TRUE(InstallRoundSetFile(PathOf("src/Other.TavolinUV").c_str()));
    EXPECT_EQ(RoundsFiles(), (std::vector<std::string>{"Other.TavolinUV"}));
}

namespace
{
// The install's flush of its copy, seen from the test: for each call, the size of the file flushed and whether the
// set's name in Rounds/ was taken already; it fails with s_SyncError, or flushes when that is 0.
struct SSynced
{
    off_t Size;
    bool bNameTaken;
};
std::vector<SSynced> s_Synced;
std::string s_SyncedName;
int s_SyncError = 0;
int SyncForTest(int Descriptor)
{
    struct stat Info;
    s_Synced.push_back({fstat(Descriptor, &Info) == 0 ? Info.st_size : -1, access(s_SyncedName.c_str(), F_OK) == 0});
    if (s_SyncError == 0) return fsync(Descriptor);
    errno = s_SyncError;
    return -1;
}
} // namespace

// The copy is flushed to the disk whole before it takes the set's name; a flush that fails installs nothing, leaves
// nothing in Rounds/ and says why.
TEST_F(RoundSetInstall, TheCopyIsFlushedWholeBeforeItTakesItsName)
{
    WriteRoundSet(PathOf("src/Set.TavolinUV"));
    const std::string Content = ReadFile("src/Set.TavolinUV");
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    SetRoundSetInstallSyncForTests(SyncForTest);
    s_SyncedName = Rounds() + "/Set.TavolinUV";
    for (const int Error : {0, EIO, ENOSPC})
    {
        SCOPED_TRACE(Error ? std::strerror(Error) : "the flush succeeds");
        std::filesystem::remove_all(Rounds());
        s_Synced.clear();
        s_SyncError = Error;
        testing::internal::CaptureStderr();
        EXPECT_EQ(InstallRoundSetFile(PathOf("src/Set.TavolinUV").c_str()), Error == 0);
        const std::string Said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(s_Synced.size(), 1u) << "flushes of the copy; the install said:\n" << Said;
        EXPECT_EQ(s_Synced[0].Size, static_cast<off_t>(Content.size()));
        EXPECT_FALSE(s_Synced[0].bNameTaken);
        if (Error == 0)
        {
            EXPECT_EQ(RoundsFiles(), (std::vector<std::string>{"Set.TavolinUV"}));
            EXPECT_NE(Said.find("has been installed."), std::string::npos) << Said;
        }
        else
        {
            EXPECT_TRUE(RoundsFiles().empty());
            EXPECT_NE(Said.find("failed: " + std::string(std::strerror(Error)) + "."), std::string::npos) << Said;
            EXPECT_EQ(Said.find("has been installed"), std::string::npos) << Said;
        }
    }
}

// A file that does not read as a round set is refused with why, before anything is asked: random bytes were once
// installed and said installed.
TEST_F(RoundSetInstall, AFileThatIsNoRoundSetIsRefusedWithWhy)
{
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    WriteFile("src/Noise.TavolinUV", RandomBytes());
    WriteFile("src/Empty.TavolinUV", "");
    WriteRoundSet(PathOf("src/Whole.TavolinUV"));
    const std::string Whole = ReadFile("src/Whole.TavolinUV");
    WriteFile("src/Cut.TavolinUV", Whole.substr(0, Whole.size() / 2));
    const struct
    {
        const char* File;
        const char* Why;
    } Cases[] = {{"Noise.TavolinUV", "names a class"},
                 {"Empty.TavolinUV", "The file is empty."},
                 {"Cut.TavolinUV", "does not read as a round set."}};
    for (const auto& Case : Cases)
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(InstallRoundSetFile(PathOf(std::string("src/") + Case.File).c_str())) << Case.File;
        const std::string Said = testing::internal::GetCapturedStderr();
        EXPECT_NE(Said.find("does not read as a round set."), std::string::npos) << Said;
        EXPECT_NE(Said.find(Case.Why), std::string::npos) << Said;
        EXPECT_EQ(Said.find("Would you like"), std::string::npos) << Said;
        EXPECT_TRUE(RoundsFiles().empty()) << Case.File;
    }
    EXPECT_EQ(GetRoundSetFileProblem(PathOf("src/Whole.TavolinUV").c_str()), CJString());
}

// A Rounds/ folder that cannot take the file, read-only or full, is told with the system's reason before anything is
// asked, and nothing is left in it. Each case is skipped where the machine cannot make it (a full disk needs a small
// file system of its own, which only root can mount).
TEST_F(RoundSetInstall, ARoundsFolderThatCannotTakeTheFileIsToldWithWhyBeforeAsking)
{
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    WriteRoundSet(PathOf("src/Set.TavolinUV"));
    for (const bool bFull : {false, true})
    {
        const char* const Label = bFull ? "full" : "read-only";
        std::filesystem::create_directories(Rounds());
        bool bImmutable = false, bMounted = false;
        if (bFull)
        {
            bMounted = mount("tavolin-test", Rounds().c_str(), "tmpfs", 0, "size=64k") == 0;
            if (!bMounted)
            {
                std::printf("%s: skipped, a small file system cannot be mounted here\n", Label);
                continue;
            }
            // Filled to the last block.
            std::ofstream Filler(Rounds() + "/filler");
            const std::string Block(4096, 'f');
            while (Filler.write(Block.data(), static_cast<std::streamsize>(Block.size())))
                Filler.flush();
        }
        else
        {
            chmod(Rounds().c_str(), 0555);
            bImmutable = access(Rounds().c_str(), W_OK) == 0 && SetFolderImmutable(Rounds(), true);
        }
        const std::vector<std::string> Before = RoundsFiles();
        // The system's reason, found as the install meets it; none where a file can be made after all.
        std::string Reason = std::strerror(ENOSPC);
        if (!bFull)
        {
            const std::string Probe = Rounds() + "/probe";
            const int File = open(Probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            Reason = File < 0 ? std::strerror(errno) : "";
            if (File >= 0) close(File), unlink(Probe.c_str());
        }
        if (!Reason.empty())
        {
            testing::internal::CaptureStderr();
            EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Set.TavolinUV").c_str())) << Label;
            const std::string Said = testing::internal::GetCapturedStderr();
            EXPECT_NE(Said.find(": " + Reason + "."), std::string::npos) << Label << ": " << Said;
            EXPECT_EQ(Said.find("Would you like"), std::string::npos) << Label << ": " << Said;
            EXPECT_EQ(RoundsFiles(), Before) << Label;
        }
        else
        {
            std::printf("%s: skipped, a read-only folder cannot be made here\n", Label);
        }
        if (bMounted) umount(Rounds().c_str());
        if (bImmutable) SetFolderImmutable(Rounds(), false);
        chmod(Rounds().c_str(), 0755);
        std::filesystem::remove_all(Rounds());
    }
}

// Started from a terminal with a set to install and no window to ask in, the program asks "[y/N]" on the terminal. A
// stop signal while it waits for the answer (SIGTERM; SIGINT, Ctrl+C; SIGHUP, the terminal closed) answers No and ends
// the start, as promptly as the signal came: the program ends with status 0, and nothing is installed.
TEST_F(RoundSetInstall, AStopSignalAtTheTerminalsQuestionEndsTheStartWithNothingInstalled)
{
    WriteRoundSet(PathOf("src/Set.TavolinUV"));
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP})
    {
        const std::string Label = strsignal(Signal);
        CTerminalProgram Game({TAVOLIN_PROGRAM_PATH, PathOf("src/Set.TavolinUV")}, ProgramEnvironment());
        ASSERT_TRUE(Game.IsStarted());
        const bool bAsked = Game.WaitFor("[y/N]");
        kill(Game.GetPid(), Signal);
        const int Status = Game.WaitForEnd(60);
        ASSERT_TRUE(bAsked) << Label << ": the question was not asked within two minutes:\n" << Game.GetShown();
        EXPECT_EQ(Status, 0) << Label << ": the program did not end by itself within a minute of the signal:\n"
                             << Game.GetShown();
        EXPECT_TRUE(RoundsFiles().empty()) << Label << ":\n" << Game.GetShown();
        EXPECT_EQ(Game.GetShown().find("has been installed"), std::string::npos) << Label << ":\n" << Game.GetShown();
    }
}

// ---- The program started with a set and no terminal ----------------------------------------------------------------

namespace
{
const char* const kAnswerVariable = "TAVOLIN_INSTALL_ANSWER";
// The sets the program is given, one path a line.
const char* const kSetVariable = "TAVOLIN_INSTALL_SET";
// A file another program writes while the question is shown, before the answer; empty: none.
const char* const kAppearsVariable = "TAVOLIN_INSTALL_APPEARS";

// Answers each alert window as the player would: prints what it shows, then clicks the button the test chose (the
// only one of a result).
void AnswerAlert(const SStartUpAlertShown& Shown)
{
    std::printf("alert [%s] %s [", Shown.Title.c_str(), Shown.Text.c_str());
    for (const std::string& Button : Shown.Buttons)
        std::printf(" %s", Button.c_str());
    std::printf(" ]\n");
    std::fflush(stdout);
    const char* pAnswer = std::getenv(kAnswerVariable);
    const char* pAppears = std::getenv(kAppearsVariable);
    if (Shown.Buttons.size() > 1 && pAppears && *pAppears) std::ofstream(pAppears) << "another set";
    for (std::size_t i = 0; i < Shown.Buttons.size(); ++i)
    {
        if (Shown.Buttons.size() > 1 && (!pAnswer || Shown.Buttons[i] != pAnswer)) continue;
        const CRect& Box = Shown.ButtonRects[i];
        for (const Uint8 Type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event Event;
            std::memset(&Event, 0, sizeof(Event));
            Event.type = Type;
            Event.button.button = SDL_BUTTON_LEFT;
            Event.button.state = Type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            Event.button.x = static_cast<Uint16>((Box.left + Box.right) / 2);
            Event.button.y = static_cast<Uint16>((Box.top + Box.bottom) / 2);
            SDL_PushEvent(&Event);
        }
        return;
    }
}

// Starts this program as the game, given the sets of kSetVariable, says "reached: started" once the start is over and
// quits.
void StartAsTheProgram(const char* pSets)
{
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    std::vector<std::string> Sets;
    for (std::string Rest = pSets; !Rest.empty();)
    {
        const std::size_t End = std::min(Rest.find('\n'), Rest.size());
        Sets.push_back(Rest.substr(0, End));
        Rest.erase(0, End + 1);
    }
    std::vector<char*> Argv = {Name, Windowed};
    for (std::string& Set : Sets)
        Argv.push_back(Set.data());
    Argv.push_back(nullptr);
    ASSERT_TRUE(StartProgram(static_cast<int>(Argv.size()) - 1, Argv.data()));
    std::printf("reached: started\n");
    std::fflush(stdout);
    HalRequestQuit();
    PumpSDLEvents();
    FAIL() << "the quit did not end the program";
}
} // namespace

// Runs only when the test below starts this program as the game.
TEST(RoundSetInstallProgram, DISABLED_StartsAsTheProgram)
{
    const char* pSets = std::getenv(kSetVariable);
    if (!pSets) GTEST_SKIP() << "started only by the install test";
    // No terminal, as from a file manager or a launcher.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    SetStartUpAlertDriver(AnswerAlert);
    StartAsTheProgram(pSets);
}

// Runs only when the terminal's test starts this program as the game, at a terminal and with no window to ask in.
TEST(RoundSetInstallProgram, DISABLED_StartsAsTheProgramAtATerminal)
{
    const char* pSets = std::getenv(kSetVariable);
    if (!pSets) GTEST_SKIP() << "started only by the install test";
    StartAsTheProgram(pSets);
}

// The program is given a set with no terminal to ask on: the question is shown in a window, whose Yes installs and
// whose No leaves Rounds/ empty; the result is shown in the same window. A file that is no set is refused with why;
// a name holding terminal commands reaches no output as control bytes; a copy a killed install left is gone after any
// start. A file that another program writes under the set's name while the question is shown stays as it was, and
// the Yes that follows installs nothing and says why.
TEST_F(RoundSetInstall, ASetOpenedFromTheDesktopIsAskedAboutInAWindow)
{
    WriteRoundSet(PathOf("src/Levels%20One.TavolinUV"));
    WriteRoundSet(PathOf("src/Red\x1b[31m.TavolinUV"));
    WriteRoundSet(PathOf("src/Rub\x7fout.TavolinUV"));
    WriteFile("src/Noise.TavolinUV", RandomBytes());
    // A named pipe no program writes to: opening it to read would wait for a writer for ever.
    ASSERT_EQ(mkfifo(PathOf("src/Pipe.TavolinUV").c_str(), 0600), 0);
    const struct
    {
        const char* Set; // below src/; empty: none given
        const char* Answer;
        const char* Installed;           // the one file in Rounds/ afterwards, or null
        std::vector<std::string> Alerts; // the windows shown, each as "[title] text" begins
        const char* Appears = nullptr;   // written in Rounds/ while the question is shown; null: nothing
    } Cases[] = {
        {"Levels%20One.TavolinUV",
         "Yes",
         "Levels One.TavolinUV",
         {"[Install Round Set] Would you like to install the round set \"Levels One\"?",
          "[Round Set Installed] The round set \"Levels One\" has been installed."}},
        {"Levels%20One.TavolinUV",
         "No",
         nullptr,
         {"[Install Round Set] Would you like to install the round set \"Levels One\"?"}},
        {"Noise.TavolinUV", "Yes", nullptr, {"[Round Set Not Installed] \""}},
        {"Red\x1b[31m.TavolinUV", "Yes", nullptr, {"[Round Set Not Installed] \""}},
        {"Rub\x7fout.TavolinUV", "Yes", nullptr, {"[Round Set Not Installed] \""}},
        {"Pipe.TavolinUV", "Yes", nullptr, {"[Round Set Not Installed] Could not open \""}},
        {"Levels%20One.TavolinUV",
         "Yes",
         "Levels One.TavolinUV",
         {"[Install Round Set] Would you like to install the round set \"Levels One\"?",
          "[Round Set Not Installed] Copy of \""},
         "Levels One.TavolinUV"},
        {"", "Yes", nullptr, {}},
    };
    for (const auto& Case : Cases)
    {
        const std::string Label =
            std::string(Case.Set) + " / " + Case.Answer + (Case.Appears ? " / a file appears meanwhile" : "");
        std::filesystem::remove_all(Rounds());
        // A killed install's copy, as large as its set, from before this start.
        std::filesystem::create_directories(Rounds());
        std::string Leftover = GetRoundSetInstallTemporaryTemplate(Rounds() + "/Set.TavolinUV");
        Leftover.replace(Leftover.size() - 6, 6, "aB3dE9");
        std::ofstream(Leftover) << "half";
        std::filesystem::last_write_time(Leftover,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

        const std::string Output = PathOf("install-output.txt");
        const std::string SetPath = *Case.Set ? PathOf(std::string("src/") + Case.Set) : std::string();
        const pid_t Game = StartThisTestAlone(
            "RoundSetInstallProgram.DISABLED_StartsAsTheProgram",
            ProgramEnvironment(
                {std::string(kSetVariable) + "=" + SetPath, std::string(kAnswerVariable) + "=" + Case.Answer,
                 std::string(kAppearsVariable) + "=" + (Case.Appears ? Rounds() + "/" + Case.Appears : "")}),
            {.Output = Output});
        ASSERT_GT(Game, 0);
        const int Status = WaitForChild(Game, 600);
        const std::string Said = ReadFile("install-output.txt");
        ASSERT_EQ(Status, 0) << Label << "\n" << Said;
        ASSERT_NE(Said.find("reached: started"), std::string::npos) << Label << "\n" << Said;

        std::vector<std::string> Alerts;
        for (std::size_t At = Said.find("alert ["); At != std::string::npos; At = Said.find("alert [", At + 1))
            Alerts.push_back(Said.substr(At + 6, Said.find('\n', At) - At - 6));
        EXPECT_EQ(Alerts.size(), Case.Alerts.size()) << Label << "\n" << Said;
        for (std::size_t i = 0; i < std::min(Alerts.size(), Case.Alerts.size()); ++i)
            EXPECT_EQ(Alerts[i].rfind(Case.Alerts[i], 0), 0u) << Label << ": " << Alerts[i];
        EXPECT_EQ(RoundsFiles(), Case.Installed ? std::vector<std::string>{Case.Installed} : std::vector<std::string>{})
            << Label;
        for (const char c : Said)
        {
            if ((static_cast<unsigned char>(c) < 32 && c != '\n' && c != '\t') || c == 127)
            {
                ADD_FAILURE() << Label << ": a control byte " << static_cast<int>(c) << " in the output";
                break;
            }
        }
        if (std::strcmp(Case.Set, "Noise.TavolinUV") == 0)
        {
            EXPECT_NE(Said.find("does not read as a round set. "), std::string::npos) << Said;
        }
        if (Case.Appears)
        {
            EXPECT_TRUE(ReadFile(std::string("home/.local/share/Tavolin/Rounds/") + Case.Appears) == "another set")
                << Label << ": the file that appeared meanwhile was replaced";
            EXPECT_NE(Said.find("failed: " + std::string(std::strerror(EEXIST)) + "."), std::string::npos) << Said;
        }
        if (std::strcmp(Case.Set, "Pipe.TavolinUV") == 0)
        {
            EXPECT_NE(Said.find("for reading: it is a named pipe, not a file."), std::string::npos) << Said;
        }
    }
}

// ---- The program started at a terminal ----------------------------------------------------------------------------

// Started from a terminal with sets to install and no window to ask in, the program asks "[y/N]" on the terminal for
// each set in turn: a line that starts with y or Y installs and says so; n, an empty line and the input's end (Ctrl+D)
// install nothing. A line longer than the program reads at once counts by its first letter, and the rest of it
// answers no later question. The start then goes on to the game and ends by itself with status 0.
TEST_F(RoundSetInstall, TheTerminalsAnswerInstallsOnlyOnALineThatStartsWithY)
{
    const std::string LongYes = "y" + std::string(299, 'n') + "\n", LongNo = "n" + std::string(299, 'y') + "\n";
    const struct
    {
        const char* What;
        std::string Typed;
        bool bInstalls;
    } Answers[] = {
        {"y", "y\n", true},
        {"Y", "Y\n", true},
        {"n", "n\n", false},
        {"an empty line", "\n", false},
        {"a long line that starts with y", LongYes, true},
        {"y after a long line", "y\n", true},
        {"a long line that starts with n", LongNo, false},
        {"n after a long line", "n\n", false},
        {"the input's end", "\x04", false},
    };
    // One set for each answer, given in the table's order.
    std::string Sets;
    std::vector<std::string> Installed;
    for (std::size_t i = 0; i < std::size(Answers); ++i)
    {
        const std::string Name = "Set" + std::to_string(i + 1) + ".TavolinUV";
        WriteRoundSet(PathOf("src/" + Name));
        Sets += (i ? "\n" : "") + PathOf("src/" + Name);
        if (Answers[i].bInstalls) Installed.push_back(Name);
    }
    std::sort(Installed.begin(), Installed.end());
    CTerminalProgram Game({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                           "--gtest_filter=RoundSetInstallProgram.DISABLED_StartsAsTheProgramAtATerminal"},
                          ProgramEnvironment({std::string(kSetVariable) + "=" + Sets}));
    ASSERT_TRUE(Game.IsStarted());
    for (std::size_t i = 0; i < std::size(Answers); ++i)
    {
        ASSERT_TRUE(Game.WaitFor("[y/N]", i + 1))
            << "no question for the set answered " << Answers[i].What << " within two minutes:\n"
            << Game.GetShown();
        Game.Type(Answers[i].Typed);
    }
    const int Status = Game.WaitForEnd(600);
    const std::string& Shown = Game.GetShown();
    EXPECT_EQ(Status, 0) << Shown;
    EXPECT_NE(Shown.find("reached: started"), std::string::npos) << Shown;
    EXPECT_EQ(RoundsFiles(), Installed) << Shown;
    for (std::size_t i = 0; i < std::size(Answers); ++i)
    {
        const std::string Said = "The round set \"Set" + std::to_string(i + 1) + "\" has been installed.";
        EXPECT_EQ(Shown.find(Said) != std::string::npos, Answers[i].bInstalls)
            << "Set" << i + 1 << ", answered " << Answers[i].What;
    }
}
