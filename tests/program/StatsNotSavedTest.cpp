// Statistics that cannot be written: every way the player reaches a save of "Stats.dat" says so on screen, with the
// system's reason and never in the words of a save that succeeded, and the old file stays as it was; a quit waits for
// the player's answer, and a quit or stop signal that loses them ends with status 1. A "Stats.dat" the program cannot
// read is never written over, in the program run whole by the file's owner.
#include "GameTestSupport.h"
#include "files/FileBuf.h"
#include "frames/Frame.h"
#include "frontend/NewRoundSetDialog.h"
#include "frontend/PlayerEditWindow.h"
#include "frontend/PlayerSelectWindow.h"
#include "frontend/ResumeMenu.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/TavolinOptionsMenu.h"
#include "frontend/TavolinPauseMenu.h"
#include "frames/LevelEditorState.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/RoundSet.h"
#include "shell/EventPump.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "support/ChildProcess.h"
#include "support/HeadlessVideo.h"
#include "support/PlatformEvents.h"
#include "support/ShownWindows.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const kFailure = "The player statistics could not be written to \"Stats.dat\" (No space left on device).";

// The rename that gives "Stats.dat" its new contents fails as on a full disk; every other file is written.
int RefuseStatsRename(const char* From, const char* To)
{
    const size_t Length = std::strlen(To);
    if (Length >= 9 && std::strcmp(To + Length - 9, "Stats.dat") == 0)
    {
        errno = ENOSPC;
        return -1;
    }
    return std::rename(From, To);
}

// Runs of white space as one blank: boxes break their lines where the text had blanks.
std::string Collapsed(const std::string& Text)
{
    std::istringstream Words(Text);
    std::string Word, Out;
    while (Words >> Word)
        Out += (Out.empty() ? "" : " ") + Word;
    return Out;
}

class StatsNotSaved : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        if (IsSkipped()) return;
        AddMainMenuOptions();
        UseTestBrickLayer();
        GetStats()->GetCurrentPlayerStats()->m_Name = "Reef";
        ASSERT_TRUE(GetStats()->SaveStats());
        m_Before = ReadFile("Stats.dat");
    }
    void TearDown() override
    {
        SetFileReplaceCallsForTests(nullptr, nullptr);
        SetQuitHook(nullptr);
        SetQuitRequestHook(nullptr);
        SetProcessExitFunction(nullptr);
        SetEventPumpClock(nullptr);
        CloseLevelEditor();
        SetLevelEditorOpenHook(nullptr);
        SetPlayfieldEditorHooks(SPlayfieldEditorHooks());
        GameObjectTest::TearDown();
    }
    CScreenWindow* Screen() { return m_pGame->GetScreenWindow(); }
    void Step() { m_pGame->Update(1.0f / 60.0f); }
    // Every caption and text the screen shows, front to back.
    std::string Shown()
    {
        std::vector<CJWindow*> Windows;
        CollectShownWindows(Screen(), &Windows);
        std::string Text;
        for (CJWindow* pWindow : Windows)
            Text += CaptionOf(pWindow) + "\n";
        return Collapsed(Text);
    }
    // The shown button of that caption, in front of the others.
    CJButton* Button(const char* Caption)
    {
        std::vector<CJWindow*> Windows;
        CollectShownWindows(Screen(), &Windows);
        for (CJWindow* pWindow : Windows)
            if (auto* pButton = dynamic_cast<CJButton*>(pWindow); pButton && CaptionOf(pButton) == Caption)
                return pButton;
        return nullptr;
    }
    void CloseWindows()
    {
        while (CJWindow* pFront = Screen()->GetFrontChild())
            pFront->Destroy();
    }
    // A quit as the window's close box asks for it, through the event pump.
    static void AskToQuit()
    {
        SDL_Event Quit;
        std::memset(&Quit, 0, sizeof(Quit));
        Quit.type = SDL_QUIT;
        SDL_PushEvent(&Quit);
        PumpSDLEvents();
    }

    // One turn of the game's own loop: the platform's events pumped, an update, a picture.
    void Turn()
    {
        PumpSDLEvents();
        Step();
        m_pGame->Draw();
    }
    void Turns(int Count)
    {
        for (int i = 0; i < Count; ++i)
            Turn();
    }
    // A click in the middle of the window through the event pump: the press in one turn, the release in the next.
    // Each press comes a second after the one before, so no two make a double click.
    void ClickOn(CJWindow* pWindow)
    {
        ASSERT_NE(pWindow, nullptr) << "nothing to click on";
        const CRect& Rect = pWindow->GetAbsoluteRect();
        ClickAt((Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2);
    }
    void ClickAt(int x, int y)
    {
        s_PumpNow += 1000;
        PushPlatformMotion(x, y);
        PushPlatformButton(true, SDL_BUTTON_LEFT, x, y);
        Turn();
        PushPlatformButton(false, SDL_BUTTON_LEFT, x, y);
        Turns(2);
    }
    void Tap(SDLKey Key, int Mods, Uint16 Character)
    {
        PushPlatformKey(true, Key, Mods, Character);
        Turn();
        PushPlatformKey(false, Key, Mods, 0);
        Turns(2);
    }
    // The window at the front of the screen, once it has stood there for a while (menus slide in before their
    // buttons are where a click would find them); null when none stood there in time.
    template <class T> T* SettledFront()
    {
        T* pSeen = nullptr;
        int Standing = 0;
        for (int i = 0; i < 600 && Standing < 30; ++i)
        {
            CJWindow* pFront = Screen()->GetFrontChild();
            T* pNow = dynamic_cast<T*>(pFront);
            Standing = pNow && pNow == pSeen && !pFront->IsCloseRequested() ? Standing + 1 : 0;
            pSeen = pNow;
            Turn();
        }
        return Standing >= 30 ? pSeen : nullptr;
    }
    static u32 PumpClock() { return s_PumpNow; }

    std::string m_Before;
    static int s_ExitStatus;
    static u32 s_PumpNow;
};
int StatsNotSaved::s_ExitStatus = -1;
u32 StatsNotSaved::s_PumpNow = 1000;
} // namespace

TEST_F(StatsNotSaved, EveryCallerSaysSoWithTheReasonAndTheOldFileStays)
{
    CBrickLayout Template;
    ASSERT_TRUE(Template.SaveToFile("Resources/Template.Tavolin", CFile::modeCreateFolders));
    GetRoundList()->Init("Rounds", "Resources", 0);
    GetRoundSetList()->Init("Round Sets", "Resources", 0);
    const struct
    {
        const char* What;
        std::function<void()> Do;
        const char* Title;   // the box's, when the failure comes in a box
        const char* Told;    // what the player is told before the failure's words
        const char* Success; // what a save that succeeded would say
    } Cases[] = {
        {"Suspend Game in the pause menu",
         [&] {
             m_pGame->StartNewGame(1, 0);
             Step();
             ASSERT_TRUE(m_pGame->OpenPauseMenu());
             Button("Suspend Game")->Click();
             // The confirmation's own "Suspend Game", then the game's half from its queue.
             auto* pBox = dynamic_cast<CJMessageBox*>(Screen()->GetFrontChild());
             ASSERT_NE(pBox, nullptr);
             for (CJWindow* pChild = pBox->GetFrontChild(); pChild; pChild = pChild->GetNextSibling())
                 if (CaptionOf(pChild) == "Suspend Game") static_cast<CJButton*>(pChild)->Click();
             Step();
             Step();
             EXPECT_TRUE(m_pGame->IsPlaying()) << "the game went to the main menu";
             EXPECT_EQ(GetStats()->GetCurrentRoundSetStats()->m_pSuspendedGame, nullptr)
                 << "a suspended game the disk does not hold is left for a later save";
             EXPECT_NE(Button("Suspend Game"), nullptr) << "no pause menu to suspend again from";
         },
         "Game Not Suspended",
         "Your game has not been suspended: it goes on from here, and you can suspend it again once "
         "the statistics can be written.",
         "Your game has been suspended."},
        {"a game's end with a score",
         [&] {
             m_pGame->StartNewGame(1, 0);
             Step();
             GetWorld()->AddScore(50);
             GetWorld()->EndGame(0);
             Step();
             EXPECT_EQ(GetStats()->GetCurrentRoundSetStats()->m_AllGamesPlayed.GetNumItems(), 1u)
                 << "the score left this run's list";
         },
         nullptr,
         "Your score of 50 ranks number 1 in the high scores list and is your personal best. This game was not "
         "saved.",
         nullptr},
        {"Resume Play of a suspended game",
         [&] {
             CPlayerStatsForRoundSet* pRecord = GetStats()->GetCurrentRoundSetStats();
             pRecord->m_pSuspendedGame = JNEW CSuspendedGameStats;
             pRecord->m_pSuspendedGame->m_BallsLeft = 3;
             SetFileReplaceCallsForTests(nullptr, nullptr);
             ASSERT_TRUE(GetStats()->SaveStats());
             m_Before = ReadFile("Stats.dat");
             SetFileReplaceCallsForTests(nullptr, RefuseStatsRename);
             auto* pMenu = JNEW CResumeGameMenu(nullptr, false);
             m_pGame->AddWindow(pMenu, false);
             pMenu->m_pResumeButton->Click();
             Step();
             EXPECT_TRUE(m_pGame->IsPlaying());
         },
         "Statistics Not Saved", "", nullptr},
        {"Restart Round in the pause menu",
         [&] {
             m_pGame->StartNewGame(1, 0);
             Step();
             ASSERT_TRUE(m_pGame->OpenPauseMenu());
             Button("Restart Round")->Click();
             Step();
             EXPECT_TRUE(m_pGame->IsPlaying());
             EXPECT_EQ(GetStats()->GetCurrentRoundSetStats()->m_pSuspendedGame, nullptr) << "the round did not restart";
         },
         "Statistics Not Saved", "", nullptr},
        {"a new round set",
         [&] {
             auto* pDialog = JNEW CNewRoundSetDialog(Screen(), nullptr);
             Screen()->AddChildInFront(pDialog, CJWindow::kPlaceCentred, nullptr, CJWindow::kDefault,
                                       CJWindow::kDefault, 0);
             pDialog->m_pNameEdit->SetText(CJString("Mine"));
             EXPECT_TRUE(pDialog->OnSave()) << "the set itself could be saved";
             Step();
         },
         "Statistics Not Saved", "", nullptr},
        {"a new player",
         [&] {
             auto* pEdit = JNEW CPlayerEditWindow(Screen(), CJString("New Player"), nullptr);
             m_pGame->AddWindow(pEdit, false);
             pEdit->m_pName->SetText(CJString("Ann"));
             pEdit->m_pSave->Click();
             Step();
         },
         "Player Not Saved", "", nullptr},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        CloseWindows();
        SetFileReplaceCallsForTests(nullptr, RefuseStatsRename);
        testing::internal::CaptureStderr();
        Case.Do();
        const std::string Said = testing::internal::GetCapturedStderr();
        SetFileReplaceCallsForTests(nullptr, nullptr);
        const std::string Text = Shown();
        if (Case.Title)
        {
            EXPECT_NE(Text.find(Case.Title), std::string::npos) << Text;
        }
        EXPECT_NE(Text.find(Collapsed(std::string(Case.Told) + " " + kFailure)), std::string::npos) << Text;
        if (Case.Success)
        {
            EXPECT_EQ(Text.find(Collapsed(Case.Success)), std::string::npos) << Text;
        }
        EXPECT_NE(Said.find("(No space left on device)"), std::string::npos) << Said;
        EXPECT_EQ(ReadFile("Stats.dat"), m_Before) << "the old file changed";
        m_pGame->ActivateMainMenu();
    }
    GetRoundSetList()->RemoveAll();
}

// Asked to quit while the statistics cannot be written, the game asks first, with the reason: Cancel goes on playing
// (and the next quit asks again), and the same quit ends the program once they can be written. "Quit Anyway", or a
// second quit while the box is up, ends it without them, with status 1 and the old file as it was.
TEST_F(StatsNotSaved, AQuitAsksFirstAndEndsWithStatus1WithoutThem)
{
    enum class EAnswer
    {
        Cancel,
        QuitAnyway,
        QuitAgain,
        Writable
    };
    const struct
    {
        EAnswer Answer;
        int Status;
    } Cases[] = {{EAnswer::Cancel, -1}, {EAnswer::QuitAnyway, 1}, {EAnswer::QuitAgain, 1}, {EAnswer::Writable, 0}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Answer));
        ASSERT_TRUE(StartHeadlessVideo());
        InstallQuitHooks();
        s_ExitStatus = -1;
        SetProcessExitFunction([](int Status) { s_ExitStatus = Status; });
        CloseWindows();
        GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = 3; // a change to write
        SetFileReplaceCallsForTests(nullptr, RefuseStatsRename);
        AskToQuit();
        ASSERT_EQ(s_ExitStatus, -1) << "ended without asking";
        const std::string Text = Shown();
        EXPECT_NE(Text.find("Quit Without Saving?"), std::string::npos) << Text;
        EXPECT_NE(
            Text.find(Collapsed(
                std::string("If the program ends now, the changes to the player statistics are lost. ") + kFailure)),
            std::string::npos)
            << Text;
        switch (Case.Answer)
        {
        case EAnswer::Cancel:
            Button("Cancel")->Click();
            Step();
            EXPECT_EQ(Button("Quit Anyway"), nullptr);
            AskToQuit();
            EXPECT_NE(Button("Quit Anyway"), nullptr) << "the next quit did not ask";
            break;
        case EAnswer::QuitAnyway:
            Button("Quit Anyway")->Click();
            Step();
            PumpSDLEvents();
            break;
        case EAnswer::QuitAgain:
            AskToQuit();
            break;
        case EAnswer::Writable:
            SetFileReplaceCallsForTests(nullptr, nullptr);
            Button("Cancel")->Click();
            Step();
            AskToQuit();
            break;
        }
        EXPECT_EQ(s_ExitStatus, Case.Status);
        if (Case.Answer == EAnswer::Writable)
        {
            EXPECT_NE(ReadFile("Stats.dat"), m_Before) << "the change was not written";
        }
        else
        {
            EXPECT_EQ(ReadFile("Stats.dat"), m_Before) << "the old file changed";
        }
        SetFileReplaceCallsForTests(nullptr, nullptr);
        if (Case.Answer == EAnswer::Writable)
        {
            // Back to the file as it was, for the next case.
            GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = 1;
            ASSERT_TRUE(GetStats()->SaveStats());
        }
    }
    ASSERT_TRUE(StartHeadlessVideo());
}

// A quit the player cancels leaves them where they were, and what was on screen answers as before: the main menu
// after its Exit (a click or its key) opens what its buttons open and asks again at a second Exit; the options menu
// opened from it, the pause menu over a game and the level editor, each asked to quit with the quit key, go on as
// they were. The box is answered Cancel by a click, by Escape and by Return, through the game's own loop.
TEST_F(StatsNotSaved, ACancelledQuitLeavesThePlayerWhereTheyWere)
{
    ASSERT_TRUE(StartHeadlessVideo());
    InstallQuitHooks();
    InstallLevelEditorHooks();
    SetEventPumpClock(PumpClock);
    SetProcessExitFunction([](int Status) { s_ExitStatus = Status; });
    auto MainMenu = [&] {
        CloseWindows();
        m_pGame->StartNewGame(1, 0);
        m_pGame->ActivateMainMenu();
        ASSERT_NE(SettledFront<CTavolinMainMenu>(), nullptr) << "no main menu";
    };
    auto QuitKey = [&] { Tap(SDLK_q, KMOD_CTRL, 0); };
    auto MainMenuAnswers = [&] {
        ASSERT_NE(SettledFront<CTavolinMainMenu>(), nullptr) << "no main menu in front";
        ClickOn(Button("Exit"));
        EXPECT_NE(Button("Quit Anyway"), nullptr) << "a second Exit did not ask";
        Tap(SDLK_ESCAPE, KMOD_NONE, 27);
        ASSERT_NE(SettledFront<CTavolinMainMenu>(), nullptr) << "no main menu after the second Cancel";
        ClickOn(Button("Play Game"));
        EXPECT_NE(SettledFront<CPlayerSelectWindow>(), nullptr) << "Play Game opened no player choice";
    };
    const struct
    {
        const char* What;
        std::function<void()> GoThere;
        std::function<void()> AskToQuit;
        std::function<void()> Answers;
    } Places[] = {
        {"the main menu's Exit, clicked", MainMenu, [&] { ClickOn(Button("Exit")); }, MainMenuAnswers},
        {"the main menu's Exit by its key", MainMenu, [&] { Tap(SDLK_x, KMOD_NONE, 'x'); }, MainMenuAnswers},
        {"the options menu opened from the main menu",
         [&] {
             MainMenu();
             ClickOn(Button("Options"));
             ASSERT_NE(SettledFront<CTavolinOptionsMenu>(), nullptr) << "no options menu";
         },
         QuitKey,
         [&] {
             ASSERT_NE(SettledFront<CTavolinOptionsMenu>(), nullptr) << "no options menu in front";
             ClickOn(Button("Done"));
             EXPECT_NE(SettledFront<CTavolinMainMenu>(), nullptr) << "Done led back to no main menu";
         }},
        {"the pause menu",
         [&] {
             CloseWindows();
             m_pGame->StartNewGame(1, 0);
             Turn();
             ASSERT_TRUE(m_pGame->OpenPauseMenu());
             ASSERT_NE(SettledFront<CTavolinPauseMenu>(), nullptr) << "no pause menu";
         },
         QuitKey,
         [&] {
             ASSERT_NE(SettledFront<CTavolinPauseMenu>(), nullptr) << "no pause menu in front";
             ClickOn(Button("Continue"));
             EXPECT_FALSE(m_pGame->AreWindowsOpen(0)) << Shown();
             EXPECT_TRUE(m_pGame->IsPlaying());
         }},
        {"the level editor",
         [&] {
             MainMenu();
             ClickOn(Button("Level Editor"));
             Turns(2);
             ASSERT_TRUE(IsLevelEditorOpen()) << "no level editor";
         },
         QuitKey,
         [&] {
             ASSERT_TRUE(IsLevelEditorOpen()) << "the level editor closed";
             Tap(SDLK_ESCAPE, KMOD_NONE, 27);
             EXPECT_FALSE(IsLevelEditorOpen()) << "Escape did not leave the level editor";
             EXPECT_NE(SettledFront<CTavolinMainMenu>(), nullptr) << "the level editor's Exit led to no main menu";
         }},
    };
    const struct
    {
        const char* How;
        std::function<void()> Cancel;
    } Answers[] = {
        {"Cancel clicked", [&] { ClickOn(Button("Cancel")); }},
        {"Escape", [&] { Tap(SDLK_ESCAPE, KMOD_NONE, 27); }},
        {"Return", [&] { Tap(SDLK_RETURN, KMOD_NONE, 13); }},
    };
    for (const auto& Place : Places)
        for (const auto& Answer : Answers)
        {
            SCOPED_TRACE(std::string(Place.What) + ", " + Answer.How);
            s_ExitStatus = -1;
            SetFileReplaceCallsForTests(nullptr, nullptr);
            Place.GoThere();
            if (HasFatalFailure()) return;
            GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = 3; // a change to write
            SetFileReplaceCallsForTests(nullptr, RefuseStatsRename);
            Place.AskToQuit();
            ASSERT_EQ(s_ExitStatus, -1) << "ended without asking";
            ASSERT_NE(Button("Quit Anyway"), nullptr) << "no question: " << Shown();
            // A click beside the question, on whatever lies behind it, leaves it in front, waiting for its answer.
            ClickAt(790, 590);
            EXPECT_STREQ(Screen()->GetFrontChild()->GetTextChars(), "Quit Without Saving?")
                << "the question went behind";
            Answer.Cancel();
            EXPECT_EQ(Button("Quit Anyway"), nullptr) << "the question stayed: " << Shown();
            Place.Answers();
            if (HasFatalFailure()) return;
            EXPECT_EQ(s_ExitStatus, -1) << "the program ended";
            EXPECT_EQ(ReadFile("Stats.dat"), m_Before) << "the old file changed";
            SetFileReplaceCallsForTests(nullptr, nullptr);
            CloseLevelEditor();
            GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = 1;
        }
}

// A stop signal waits for no answer: stderr says why the statistics were not written, and the program ends with
// status 1, the old file as it was. (In a child: the signal stays noted in the process that had it.)
TEST_F(StatsNotSaved, AStopSignalSaysWhyOnStderrAndEndsWithStatus1)
{
    ASSERT_TRUE(StartHeadlessVideo());
    EXPECT_EXIT(
        {
            InstallQuitHooks();
            InstallStopSignalHandlers();
            GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = 3;
            SetFileReplaceCallsForTests(nullptr, RefuseStatsRename);
            std::raise(SIGTERM);
            PumpSDLEvents();
            std::_Exit(7); // not reached: the quit sequence ends the process
        },
        testing::ExitedWithCode(1), "\"Stats.dat\" \\(No space left on device\\)");
    EXPECT_EQ(ReadFile("Stats.dat"), m_Before);
}

namespace
{
class StatsUnreadable : public TempDirTest
{
};
} // namespace

// The program run whole by the owner of a "Stats.dat" without any permissions (not root: the permission bits do not
// stop root) tells at its start where the old records are, and they are there after it was stopped: moved to Backup/
// while a fresh file takes the new records, or, where Backup/ cannot be made, still in "Stats.dat", bytes and mode,
// the stop ending with status 1 and the reason on stderr.
TEST_F(StatsUnreadable, TheProgramRunByTheFilesOwnerKeepsTheRecordsWhereItSaysTheyAre)
{
    const struct
    {
        bool bBackupAFile;
        const char* Told;
        const char* Kept;
        int Status;
    } kCases[] = {
        {false, "they were kept as \"Backup/Stats.dat.BAK\"", "Backup/Stats.dat.BAK", 0},
        {true, "nor moved to Backup: they stay in \"Stats.dat\" and are not written over", "Stats.dat", 1},
    };
    for (const auto& Case : kCases)
    {
        SCOPED_TRACE(Case.Kept);
        std::filesystem::remove_all(PathOf("home"));
        std::filesystem::remove(PathOf("output.txt"));
        const std::string Folder = PathOf("home/.local/share/Tavolin");
        std::filesystem::create_directories(Folder);
        const std::string Records = "records that nobody may read";
        WriteFile("home/.local/share/Tavolin/Stats.dat", Records);
        if (Case.bBackupAFile) WriteFile("home/.local/share/Tavolin/Backup", "not a folder");
        ASSERT_EQ(chmod((Folder + "/Stats.dat").c_str(), 0), 0);
        std::vector<std::string> Argv = {TAVOLIN_PROGRAM_PATH};
        if (geteuid() == 0)
        {
            for (const auto& Entry : std::filesystem::recursive_directory_iterator(m_Root))
                ASSERT_EQ(lchown(Entry.path().c_str(), 65534, 65534), 0) << Entry.path();
            ASSERT_EQ(chown(m_Root.c_str(), 65534, 65534), 0);
            Argv.insert(Argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        const std::vector<std::string> Env = {"HOME=" + PathOf("home"), "XDG_DATA_HOME=" + PathOf("home/.local/share"),
                                              "SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                              "TAVOLIN_ALERT_ANSWER=no"};
        const std::string Output = PathOf("output.txt");
        const pid_t Pid = StartChild(Argv, Env, {.Output = Output});
        ASSERT_GT(Pid, 0);
        // Stopped once it has told of the records, which it does as it starts: within a minute on a busy machine.
        bool bTold = false;
        for (int i = 0; i < 1200 && !bTold; ++i)
        {
            bTold = ReadFile("output.txt").find("could not be read") != std::string::npos;
            if (!bTold && waitpid(Pid, nullptr, WNOHANG) == Pid) break;
            if (!bTold) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(Pid, SIGTERM);
        const SChildEnd End = WaitForChildEnd(Pid, 60);
        const std::string Text = ReadFile("output.txt");
        EXPECT_TRUE(bTold) << Text;
        EXPECT_EQ(End.Status, Case.Status) << End.Describe() << "\n" << Text;
        EXPECT_NE(Text.find(std::string("could not be read (Permission denied)") + (Case.bBackupAFile ? " " : ": ") +
                            Case.Told),
                  std::string::npos)
            << Text;
        const std::string Kept = Folder + "/" + Case.Kept;
        struct stat Info = {};
        if (stat(Kept.c_str(), &Info) != 0)
        {
            ADD_FAILURE() << "nothing is left at " << Case.Kept;
            continue;
        }
        EXPECT_EQ(Info.st_mode & 07777, 0u);
        chmod(Kept.c_str(), 0600);
        EXPECT_TRUE(ReadFile(std::string("home/.local/share/Tavolin/") + Case.Kept) == Records)
            << "the old records at " << Case.Kept << " were written over";
        if (Case.bBackupAFile)
        {
            EXPECT_NE(Text.find("could not be written to \"Stats.dat\" (it holds earlier statistics that could not be "
                                "read, which are not written over)"),
                      std::string::npos)
                << Text;
            EXPECT_EQ(ReadFile("home/.local/share/Tavolin/Backup"), "not a folder");
        }
        else
        {
            // The quit wrote this run's records anew.
            EXPECT_TRUE(std::filesystem::is_regular_file(Folder + "/Stats.dat"));
        }
    }
}
