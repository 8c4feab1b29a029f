// A played game end to end: the program's own start-up and main loop, driven by synthetic events and the test pilot;
// and a level designer leaving the program with the editor open.
//
// The test starts this test program again as the game (the test named DISABLED_RunsAsTheGame below runs the same
// start-up and main-loop turns as the shipped program, with the pilot at the controls), so the shipped program holds
// no test code. The parent waits for the lines the game prints as it passes each point, stops it (a stop signal, or its
// X display taken away) and reads "Stats.dat".
#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "frontend/NewGameMenu.h"
#include "frontend/PlayerSelectWindow.h"
#include "frontend/ResumeMenu.h"
#include "frontend/TavolinPauseMenu.h"
#include "frontend/Tutorial.h"
#include "game/ConfigControl.h"
#include "game/GameClock.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/RoundSetEditorWindow.h"
#include "program/GameMain.h"
#include "properties/ChoiceProperty.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/EventPump.h"
#include "shell/GameBase.h"
#include "shell/MouseState.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "sprites/SpriteList.h"
#include "support/ChildProcess.h"
#include "support/HeadlessVideo.h"
#include "support/PlatformEvents.h"
#include "support/ShownWindows.h"
#include "support/TempDir.h"
#include "support/TestPilot.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// ---- The game side --------------------------------------------------------------------------------------------

namespace
{
// Armed by the designer: the next write to the X display's socket first holds still (stops the process).
std::atomic<bool> g_bHoldBeforeDisplayWrite{false};

void AnnounceHoldingStill()
{
    std::printf("reached: holding still\n");
    std::fflush(stdout);
}

bool IsDisplaySocket(int Descriptor)
{
    sockaddr_un Address = {};
    socklen_t Size = sizeof(Address);
    if (getpeername(Descriptor, reinterpret_cast<sockaddr*>(&Address), &Size) != 0 || Address.sun_family != AF_UNIX)
        return false;
    const std::string Path(Address.sun_path + 1, Address.sun_path + sizeof(Address.sun_path) - 1);
    return Path.find(".X11-unix/X") != std::string::npos;
}
} // namespace

// Xlib's connection writes its requests with writev. This definition takes the C library's place throughout the test
// program, the shared libraries' calls included, and passes every call on; armed, it first holds still, so that the
// test can end the server between the connection's last look at the socket (the server still there) and its write.
extern "C" ssize_t writev(int Descriptor, const iovec* pVector, int Count)
{
    if (g_bHoldBeforeDisplayWrite && IsDisplaySocket(Descriptor))
    {
        g_bHoldBeforeDisplayWrite = false;
        AnnounceHoldingStill();
        raise(SIGSTOP);
    }
    return syscall(SYS_writev, Descriptor, pVector, Count);
}

namespace
{
std::vector<CJWindow*> ShownWindows()
{
    std::vector<CJWindow*> Windows;
    if (g_pGame && g_pGame->GetScreenWindow()) CollectShownWindows(g_pGame->GetScreenWindow(), &Windows);
    return Windows;
}

template <typename T> T* FindShown()
{
    for (CJWindow* pWindow : ShownWindows())
        if (T* p = dynamic_cast<T*>(pWindow)) return p;
    return nullptr;
}

// The shown, enabled button captioned Caption other than pExcept.
CJWindow* FindButton(const std::string& Caption, CJWindow* pExcept = nullptr)
{
    for (CJWindow* pWindow : ShownWindows())
        if (dynamic_cast<CJButton*>(pWindow) && pWindow->IsEnabledInParent() && pWindow != pExcept &&
            CaptionOf(pWindow) == Caption)
            return pWindow;
    return nullptr;
}

// Plays the part of the player: each turn of the main loop it looks at the screen, then pushes the mouse moves,
// clicks and keys that the next turn's event pump delivers.
class CPlayer
{
public:
    explicit CPlayer(bool bResume) : m_bResume(bResume) {}

    void Turn()
    {
        ++m_Turn;
        if (m_bButtonDown && !m_bPiloting)
        {
            PushButton(false);
            return;
        }
        if (m_KeyUp != SDLK_UNKNOWN)
        {
            PushKey(m_KeyUp, 0, false);
            m_KeyUp = SDLK_UNKNOWN;
            return;
        }
        // A tutorial page waits for a click (once its delay has run out) wherever it opens.
        if (CTutorialWindow* pPage = FindShown<CTutorialWindow>())
        {
            StopPiloting();
            if (m_Turn % 20 == 0) Click(pPage);
            return;
        }
        if (m_bResume ? ResumeStep() : NewGameStep()) NextStep();
        // A line every ten simulated seconds tells the test the game still runs; a step that takes fifteen simulated
        // minutes (the pilot clears a round in ten) ends the game with what it shows.
        const int InStep = m_Turn - m_StepTurn;
        if (InStep > 0 && InStep % 600 == 0) ReportStep(InStep);
        if (InStep == 15 * 60 * 60)
        {
            ReportStuck();
            std::_Exit(3);
        }
    }

private:
    // The first start: a new player "Test" plays round 1 on Easy and suspends the game in round 2.
    bool NewGameStep()
    {
        switch (m_Step)
        {
        case 0:
            return ClickWhenShown(g_pGame && g_pGame->IsInMainMenu() ? FindButton("Play Game") : nullptr);
        case 1:
            return ClickWhenShown(FindShown<CPlayerSelectWindow>() ? FindButton("New Player") : nullptr);
        case 2:
            if (!HasSettled(FindButton("Save"))) return false;
            // Whatever the name field holds goes first.
            m_Typed.assign(20, '\b');
            for (const char c : std::string("Test"))
                m_Typed.push_back(c);
            return true;
        case 3:
            return TypeNext();
        case 4:
            return ClickWhenShown(FindButton("Save"));
        // Saved, the new player is listed with the others.
        case 5:
            return ClickWhenShown(FindShown<CPlayerSelectWindow>() ? FindButton("Test") : nullptr);
        case 6: {
            CNewGameMenu* pMenu = FindShown<CNewGameMenu>();
            return ClickWhenShown(pMenu ? pMenu->m_pEasyButton : nullptr);
        }
        case 7: {
            CNewGameMenu* pMenu = FindShown<CNewGameMenu>();
            if (!pMenu || !pMenu->m_pEasyButton->GetState() || pMenu->m_CheckPointButtons.GetNumItems() == 0)
                return false;
            return ClickWhenShown(pMenu->m_CheckPointButtons[0]);
        }
        case 8:
            return Report(IsPlayingRound(0), "round 1 laid");
        case 9:
            return Pilot() && Report(GetPlayfield()->m_bRoundComplete != 0, "round 1 cleared");
        case 10:
            return Pilot() && Report(IsPlayingRound(1), "round 2 started");
        case 11:
            StopPiloting();
            PushKey(SDLK_ESCAPE, 27, true);
            m_KeyUp = SDLK_ESCAPE;
            return true;
        case 12: {
            CTavolinPauseMenu* pMenu = FindShown<CTavolinPauseMenu>();
            if (!pMenu && m_Turn - m_StepTurn > 120)
            {
                // The key was lost: press it again.
                m_Step = 11;
                m_StepTurn = m_Turn;
                return false;
            }
            if (!pMenu || !ClickWhenShown(pMenu->m_pSuspendGame)) return false;
            return Report(true, "paused");
        }
        case 13: {
            // The confirmation offers the same caption in front of the menu.
            CTavolinPauseMenu* pMenu = FindShown<CTavolinPauseMenu>();
            return ClickWhenShown(pMenu ? FindButton("Suspend Game", pMenu->m_pSuspendGame) : nullptr);
        }
        case 14:
            return Report(g_pGame->IsInMainMenu() && GetStats()->GetCurrentRoundSetStats()->m_pSuspendedGame,
                          "suspended");
        default:
            return false;
        }
    }

    // The second start: the player "Test" resumes the suspended game.
    bool ResumeStep()
    {
        switch (m_Step)
        {
        case 0:
            return ClickWhenShown(g_pGame && g_pGame->IsInMainMenu() ? FindButton("Play Game") : nullptr);
        case 1:
            return ClickWhenShown(FindShown<CPlayerSelectWindow>() ? FindButton("Test") : nullptr);
        case 2:
            return ClickWhenShown(FindShown<CResumeGameMenu>() ? FindButton("Resume Play") : nullptr);
        case 3:
            return Report(IsPlayingRound(1), "resumed round 2");
        default:
            return false;
        }
    }

    static bool IsPlayingRound(int Index)
    {
        CPlayfield* pPlayfield = GetPlayfield();
        return g_pGame && g_pGame->IsPlaying() && !g_pGame->AreWindowsOpen(0) && pPlayfield &&
               pPlayfield->m_RoundIndex == Index && !pPlayfield->m_bRoundComplete && pPlayfield->m_pBalls->pHead;
    }

    // One turn of the pilot while play goes on with no window open: it steers the ship, and its fire control
    // becomes presses of the left button (a press launches a held ball; a gun fires at each).
    bool Pilot()
    {
        CPlayfield* pPlayfield = GetPlayfield();
        if (!g_pGame->IsPlaying() || g_pGame->AreWindowsOpen(0) || !pPlayfield) return true;
        m_bPiloting = true;
        // Play draws one step in eight, as a game stepping off the clock may: the pilot reads the world, not the
        // screen.
        g_pGame->m_UpdatesPerDraw = 8;
        m_Pilot.Steer(pPlayfield);
        CConfigControl* pControls = g_pGame->GetControls(0);
        const bool bFire = pControls && pControls->m_State.IsSet(0);
        const CPoint Aim = MouseState::Instance().GetPosition();
        PushMotion(Aim.x, Aim.y);
        if (m_bButtonDown || bFire) PushButton(!m_bButtonDown);
        return true;
    }
    void StopPiloting()
    {
        m_bPiloting = false;
        if (g_pGame) g_pGame->m_UpdatesPerDraw = 1;
        if (m_bButtonDown) PushButton(false);
    }

    bool TypeNext()
    {
        if (m_Typed.empty()) return true;
        const char c = m_Typed.front();
        m_Typed.erase(m_Typed.begin());
        const SDLKey Key = static_cast<SDLKey>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        PushKey(Key, static_cast<Uint16>(c), true, c >= 'A' && c <= 'Z' ? KMOD_LSHIFT : KMOD_NONE);
        m_KeyUp = Key;
        return false;
    }

    // Whether the window has shown for half a second: a menu that slides in takes a moment to settle where its
    // buttons take clicks and its fields take keys.
    bool HasSettled(CJWindow* pWindow)
    {
        if (pWindow != m_pSeen) m_pSeen = pWindow, m_SeenTurn = m_Turn;
        if (!pWindow || m_Turn - m_SeenTurn < 30) return false;
        m_pSeen = nullptr;
        return true;
    }
    bool ClickWhenShown(CJWindow* pWindow)
    {
        if (!HasSettled(pWindow)) return false;
        Click(pWindow);
        return true;
    }
    void Click(CJWindow* pWindow)
    {
        const CRect& Rect = pWindow->GetAbsoluteRect();
        PushMotion((Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2);
        PushButton(true);
    }

    void PushMotion(int X, int Y)
    {
        m_X = X, m_Y = Y;
        PushPlatformMotion(X, Y);
    }
    void PushButton(bool bDown)
    {
        m_bButtonDown = bDown;
        PushPlatformButton(bDown, SDL_BUTTON_LEFT, m_X, m_Y);
    }
    static void PushKey(SDLKey Key, Uint16 Character, bool bDown, SDLMod Mods = KMOD_NONE)
    {
        SDL_Event Event;
        std::memset(&Event, 0, sizeof(Event));
        Event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
        Event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
        Event.key.keysym.sym = Key;
        Event.key.keysym.mod = Mods;
        Event.key.keysym.unicode = Character;
        SDL_PushEvent(&Event);
    }

    bool Report(bool bReached, const char* What)
    {
        if (bReached)
        {
            std::printf("reached: %s\n", What);
            std::fflush(stdout);
        }
        return bReached;
    }
    void NextStep()
    {
        ++m_Step;
        m_StepTurn = m_Turn;
    }
    void ReportStep(int InStep)
    {
        std::printf("step %d for %d turns\n", m_Step, InStep);
        std::fflush(stdout);
        if (InStep == 3000) ReportStuck();
    }
    void ReportStuck()
    {
        std::printf("still at step %d after %d turns; shown:", m_Step, m_Turn - m_StepTurn);
        for (CJWindow* pWindow : ShownWindows())
            if (!CaptionOf(pWindow).empty()) std::printf(" [%s]", CaptionOf(pWindow).c_str());
        std::printf("\n");
        std::fflush(stdout);
    }

    bool m_bResume;
    int m_Step = 0;
    int m_Turn = 0;
    int m_StepTurn = 0;
    CJWindow* m_pSeen = nullptr;
    int m_SeenTurn = 0;
    std::vector<char> m_Typed;
    SDLKey m_KeyUp = SDLK_UNKNOWN;
    int m_X = 400, m_Y = 300;
    bool m_bButtonDown = false;
    bool m_bPiloting = false;
    CTestPilot m_Pilot;
};

// How the designer leaves the program.
enum class ELeaving
{
    QuitKey,         // Ctrl+Q
    StopSignal,      // waits for a stop signal, or for its display to go
    RefusedClose,    // the set made unwritable, the window closed: refused; the set writable again, closed again
    UnsaveableStop,  // the set made unwritable, then waits for a stop signal, or for its display to go
    WindowDestroyed, // another client destroys the game's window
    NextStart,       // only reads what the start shows over the main menu
    RoundList,       // in the round list pastes two rounds, makes the set unwritable, then tries each way out
};

// The set's file is replaced by a folder of its name: no save can take its place, whoever runs the test (root too).
std::string QuitTestSetPath()
{
    const char* pData = std::getenv("XDG_DATA_HOME");
    return std::string(pData ? pData : ".") + "/Tavolin/Rounds/Quit Test.TavolinUV";
}

// Plays the part of a level designer: with the set "Quit Test" chosen, F6 opens the editor on its first round, the
// right button paints a brick, and the designer leaves as Leaving says.
class CDesigner
{
public:
    explicit CDesigner(ELeaving Leaving) : m_Leaving(Leaving) {}

    // The brick is placed and the designer is leaving.
    bool HasPlaced() const { return m_Step >= 3; }

    void Turn()
    {
        ++m_Turn;
        if (m_bButtonDown)
        {
            PushPlatformButton(false, m_Button, m_X, m_Y);
            m_bButtonDown = false;
            return;
        }
        // A tutorial page waits for a click (once its delay has run out) wherever it opens.
        if (CTutorialWindow* pPage = FindShown<CTutorialWindow>())
        {
            if (m_Turn % 20 == 0)
            {
                const CRect& Rect = pPage->GetAbsoluteRect();
                Press(SDL_BUTTON_LEFT, (Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2);
            }
            return;
        }
        if (m_Leaving == ELeaving::NextStart)
        {
            if (m_Step > 0 || !g_pGame || !g_pGame->IsInMainMenu() || m_Turn < 30) return;
            for (CJWindow* pWindow : ShownWindows())
                if (auto* pBox = dynamic_cast<CJMessageBox*>(pWindow))
                    for (CJWindow* pInside : ShownWindows())
                        if (pInside->GetParent() == pBox)
                            std::printf("box \"%s\": %s\n", pBox->GetTextChars(), pInside->GetTextChars());
            std::printf("reached: menu\n");
            std::fflush(stdout);
            ++m_Step;
            return;
        }
        if (m_Leaving == ELeaving::RoundList && m_Step > 0)
        {
            RoundListStep();
            return;
        }
        switch (m_Step)
        {
        case 0: {
            if (!g_pGame || !g_pGame->IsInMainMenu() || m_Turn < 30) return;
            const int Set = GetRoundSetList()->Find("./Rounds/Quit Test", -1);
            if (Set < 0)
            {
                std::printf("the set \"Quit Test\" is not listed\n");
                std::fflush(stdout);
                std::_Exit(3);
            }
            GetStats()->SetSelectedRoundSetIndex(Set);
            PushPlatformKeyStroke(SDLK_F6, KMOD_NONE, 0);
            ++m_Step;
            return;
        }
        case 1:
            if (!g_pBrickLayoutEditorWindow || !CBrickLayoutEditorWindow::GetRound()) return;
            m_Bricks = CBrickLayoutEditorWindow::GetRound()->m_InitialBrickLayout.GetNumItems();
            Press(SDL_BUTTON_RIGHT, 300, 250);
            ++m_Step;
            return;
        case 2:
            if (!g_pBrickLayoutEditorWindow ||
                CBrickLayoutEditorWindow::GetRound()->m_InitialBrickLayout.GetNumItems() != m_Bricks + 1)
                return;
            if (m_Leaving == ELeaving::RefusedClose || m_Leaving == ELeaving::UnsaveableStop)
            {
                std::filesystem::remove(QuitTestSetPath());
                std::filesystem::create_directory(QuitTestSetPath());
            }
            std::printf("reached: placed\n");
            std::fflush(stdout);
            if (m_Leaving == ELeaving::QuitKey)
            {
                HoldPlatformModifiers(KMOD_LCTRL);
                PushPlatformKey(true, SDLK_q, KMOD_LCTRL, 17);
            }
            if (m_Leaving == ELeaving::RefusedClose) PushWindowClose();
            if (m_Leaving == ELeaving::WindowDestroyed && !DestroyOwnWindowAsAnotherClient())
            {
                std::printf("the window could not be destroyed: it is not on an X display\n");
                std::fflush(stdout);
                std::_Exit(5);
            }
            ++m_Step;
            return;
        case 3: {
            if (m_Leaving != ELeaving::RefusedClose) return;
            // The close is refused with the box that says why; the editor stays open with the brick.
            CJMessageBox* pBox = FindShown<CJMessageBox>();
            if (!pBox) return;
            const bool bKept = g_pBrickLayoutEditorWindow && CBrickLayoutEditorWindow::GetRound() &&
                               CBrickLayoutEditorWindow::GetRound()->m_InitialBrickLayout.GetNumItems() == m_Bricks + 1;
            std::printf("box \"%s\", editor %s\n", pBox->GetTextChars(), bKept ? "open with the brick" : "gone");
            if (std::strcmp(pBox->GetTextChars(), "Round Not Saved") != 0 || !bKept) std::_Exit(4);
            std::printf("reached: refused\n");
            std::fflush(stdout);
            // Once the set can be written again, the same close saves and quits.
            std::filesystem::remove(QuitTestSetPath());
            pBox->Close();
            PushWindowClose();
            ++m_Step;
            return;
        }
        default:
            return;
        }
    }

private:
    // The round list over the editor on the set's first round: Copy, then Paste twice, makes twelve rounds of ten;
    // the set's file becomes a folder; the list's close box, Ctrl+Q and the window's close are each refused with the
    // box that says the set was not saved, the list staying open with the rounds. Then it waits for the stop signal.
    void RoundListStep()
    {
        CRoundSetEditorWindow* pList =
            g_pBrickLayoutEditorWindow ? g_pBrickLayoutEditorWindow->GetRoundSetWindow() : nullptr;
        // A click or key waits for the turn after the last one's release; a window shown waits half a second.
        if (m_Turn - m_StepTurn < 30) return;
        switch (m_Step)
        {
        case 1:
            if (!g_pBrickLayoutEditorWindow || !CBrickLayoutEditorWindow::GetRound()) return;
            PushPlatformKeyStroke(SDLK_BACKQUOTE, KMOD_NONE, '`');
            break;
        case 2:
        case 3:
        case 4:
            if (!pList) return;
            Click(m_Step == 2 ? "Copy" : "Paste");
            break;
        case 5:
            if (!pList || GetCurrentRoundSet()->GetNumRounds() != 12) return;
            std::filesystem::remove(QuitTestSetPath());
            std::filesystem::create_directory(QuitTestSetPath());
            std::printf("reached: pasted\n");
            std::fflush(stdout);
            Click(pList->GetCloseButton());
            break;
        case 6:
        case 7:
        case 8: {
            CJMessageBox* pBox = FindShown<CJMessageBox>();
            if (!pBox) return;
            const bool bKept = pList && GetCurrentRoundSet()->GetNumRounds() == 12;
            std::printf("box \"%s\", round list %s\n", pBox->GetTextChars(), bKept ? "open with 12 rounds" : "gone");
            if (std::strcmp(pBox->GetTextChars(), "Round Set Not Saved") != 0 || !bKept) std::_Exit(4);
            std::printf("reached: %s refused\n", m_Step == 6 ? "close box" : m_Step == 7 ? "quit key" : "window close");
            std::fflush(stdout);
            pBox->Close();
            if (m_Step == 6) PushPlatformKeyStroke(SDLK_q, KMOD_LCTRL, 17);
            if (m_Step == 7) PushWindowClose();
            break;
        }
        default:
            return;
        }
        ++m_Step;
        m_StepTurn = m_Turn;
    }
    void Click(const char* Caption) { Click(FindButton(Caption)); }
    void Click(CJWindow* pWindow)
    {
        if (!pWindow) return;
        const CRect& Rect = pWindow->GetAbsoluteRect();
        Press(SDL_BUTTON_LEFT, (Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2);
    }
    void Press(Uint8 Button, int x, int y)
    {
        m_X = x, m_Y = y, m_Button = Button;
        PushPlatformMotion(x, y);
        PushPlatformButton(true, Button, x, y);
        m_bButtonDown = true;
    }
    // What the window's close box gives.
    static void PushWindowClose()
    {
        SDL_Event Quit;
        std::memset(&Quit, 0, sizeof(Quit));
        Quit.type = SDL_QUIT;
        SDL_PushEvent(&Quit);
    }

    ELeaving m_Leaving;
    int m_Step = 0;
    int m_Turn = 0;
    int m_StepTurn = 0;
    u32 m_Bricks = 0;
    bool m_bButtonDown = false;
    Uint8 m_Button = SDL_BUTTON_LEFT;
    int m_X = 0, m_Y = 0;
};

// The game runs as fast as the machine allows, one fixed step of 1/60 s a turn; its millisecond clock follows the
// steps, so that everything timed in play sees the time the steps make.
u32 SteppedClock()
{
    CGameBase* pGame = GetCurrentGame();
    return 1000 + (pGame ? static_cast<u32>(pGame->m_UpdateCount * 50 / 3) : 0);
}

// ---- The test side --------------------------------------------------------------------------------------------

const char* const kRoleVariable = "TAVOLIN_PLAY_THROUGH";
// Where the designer's program holds still (stops itself) once the brick is placed, for the test to end its display
// there: "before-the-picture", after a turn's events were pumped, before the picture that shows them;
// "before-a-display-write", as Xlib is about to write to the display's socket, having last found it open.
const char* const kHoldStillVariable = "TAVOLIN_HOLD_STILL";

// Starts this test program as the game with the extra environment entries, its output into OutputPath.
pid_t StartGame(const std::vector<std::string>& Env, const std::string& OutputPath)
{
    return StartThisTestAlone("PlayThroughGame.DISABLED_RunsAsTheGame", Env, {.Output = OutputPath});
}

class PlayThrough : public TempDirTest
{
protected:
    void TearDown() override
    {
        if (m_Game > 0)
        {
            kill(m_Game, SIGKILL);
            waitpid(m_Game, nullptr, 0);
        }
        m_Display.Stop();
        if (m_bMounted)
        {
            g_SequenceList.RemoveAll();
            CloseZipArchives();
            SetDataRoot(".");
        }
        TempDirTest::TearDown();
    }

    // The program's content, mounted here as the program mounts it: reading "Stats.dat" looks up the players' ships
    // by name in the sequence list.
    void MountContent()
    {
        if (m_bMounted) return;
        std::string Archive(TAVOLIN_PROGRAM_PATH);
        Archive = Archive.substr(0, Archive.rfind('/') + 1) + "Data.ZIP";
        std::filesystem::copy_file(Archive, PathOf("Data.ZIP"));
        ASSERT_TRUE(StartHeadlessVideo());
        InitBlitters();
        SetGameBitDepth(16);
        InitFileSystem("Data", 0, 0, 1);
        m_bMounted = true;
        ASSERT_TRUE(g_bZipFilesPresent);
        g_SequenceList.Init("Sequences", "Resources", 0);
    }

    // Starts the game as Role: headless, or in a window on the virtual display while one runs; the designer holds
    // still where HoldStill says (none when null).
    void Start(const char* Role, const char* HoldStill = nullptr)
    {
        m_Output = PathOf(std::string(Role) + "-output.txt");
        const bool bInX = !m_Display.Number().empty();
        std::vector<std::string> Env = {"HOME=" + PathOf("home"),
                                        "XDG_DATA_HOME=" + PathOf("home/.local/share"),
                                        bInX ? "SDL_VIDEODRIVER=x11" : "SDL_VIDEODRIVER=dummy",
                                        "DISPLAY=:" + m_Display.Number(),
                                        "ALSOFT_DRIVERS=null",
                                        "TAVOLIN_ALERT_ANSWER=no",
                                        std::string(kRoleVariable) + "=" + Role};
        if (HoldStill) Env.push_back(std::string(kHoldStillVariable) + "=" + HoldStill);
        m_Game = StartGame(Env, m_Output);
        ASSERT_GT(m_Game, 0);
    }

    std::string Output() const
    {
        std::ifstream File(m_Output);
        return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
    }

    // Waits until the game printed "reached: What". It never gives up while the game prints: only an ended game
    // (it ends itself when a step takes too long in its own time), or one silent for three minutes (a hang), fails.
    bool WaitFor(const std::string& What)
    {
        const std::string Line = "reached: " + What + "\n";
        std::size_t Seen = 0;
        auto LastProgress = std::chrono::steady_clock::now();
        for (;;)
        {
            const std::string Text = Output();
            if (Text.find(Line) != std::string::npos) return true;
            if (Text.size() != Seen) Seen = Text.size(), LastProgress = std::chrono::steady_clock::now();
            int Status = 0;
            if (waitpid(m_Game, &Status, WNOHANG) == m_Game)
            {
                m_End = ChildEndOf(Status);
                m_Game = -1;
                return false;
            }
            if (std::chrono::steady_clock::now() - LastProgress > std::chrono::minutes(3)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Whether the game said it holds still and then stopped itself.
    bool HeldStill()
    {
        if (!WaitFor("holding still")) return false;
        int Status = 0;
        if (waitpid(m_Game, &Status, WUNTRACED) != m_Game) return false;
        if (WIFSTOPPED(Status)) return true;
        m_End = ChildEndOf(Status);
        m_Game = -1;
        return false;
    }

    // Sends Signal (none when 0: the game ends by itself), then the exit status once the game ended (-1 when it did not
    // exit: m_End tells how it ended).
    int Stop(int Signal = SIGTERM)
    {
        if (Signal) kill(m_Game, Signal);
        m_End = WaitForChildEnd(m_Game, 60);
        m_Game = -1;
        return m_End.Status;
    }

    // ---- The level designer's walk (CDesigner) in "Quit Test", a set of one empty round ----

    // How a walk ends: by its role (Ctrl+Q, a refused close), by a signal, or, in a window on a virtual display, by
    // its window's destruction (its role) or by the display's server ending.
    struct SEnding
    {
        const char* Role;
        int Signal = 0;
        bool bInX = false;
        bool bServerEnds = false;
        // The exit status: 0 for a quit or a stop signal, 1 when the display failed.
        int Status = 0;
        // Where the program holds still while the server ends (kHoldStillVariable); null: wherever the end finds it.
        const char* HoldStill = nullptr;

        std::string Label() const
        {
            return std::string(Role) + (bServerEnds ? std::string(", the X server ended") +
                                                          (HoldStill ? std::string(", held still ") + HoldStill : "")
                                        : Signal ? std::string(", ") + strsignal(Signal)
                                                 : std::string());
        }
    };

    static constexpr const char* kSetFile = "home/.local/share/Tavolin/Rounds/Quit Test.TavolinUV";
    static constexpr const char* kChosenSet = "./Rounds/Quit Test";
    std::string KeptFolder() const { return PathOf("home/.local/share/Tavolin/Unsaved Rounds"); }

    // The set written anew as text (here and in the game: read back without the game's content), with "Stats.dat"
    // and the sets an earlier walk kept aside gone.
    void PrepareEditorWalk()
    {
        WriteFile("Plain Text Roundsets.txt", "");
        WriteFile("home/.local/share/Tavolin/Plain Text Roundsets.txt", "");
        CRoundSetUserMade::ForgetPlainTextDecision();
        std::filesystem::remove_all(PathOf(kSetFile));
        std::filesystem::remove(PathOf("home/.local/share/Tavolin/Stats.dat"));
        std::filesystem::remove_all(KeptFolder());
        CRoundSetUserMade Set;
        Set.m_RoundArray.Add(JNEW CBrickLayout);
        ASSERT_TRUE(Set.SaveToFile(PathOf(kSetFile).c_str(), CFile::modeCreateFolders | CFile::modeAbsolutePath));
    }

    // Walks the editor and ends the walk as Ending says; the exit status (-1 when the game had to be killed), or -2,
    // with a failure added, when the brick was not placed; -3 when twice no virtual display could be had (the server
    // did not start, or the program could not open it).
    int WalkTheEditor(const SEnding& Ending)
    {
        for (int Attempt = 0; Attempt < 2; ++Attempt)
        {
            if (Ending.bInX && !m_Display.Start()) continue;
            Start(Ending.Role, Ending.HoldStill);
            if (WaitFor("placed"))
            {
                if (Ending.HoldStill && !HeldStill())
                {
                    ADD_FAILURE() << Ending.Label() << ": the game did not hold still (" << m_End.Describe() << "):\n"
                                  << Output();
                    m_Display.Stop();
                    return -2;
                }
                if (Ending.bServerEnds) m_Display.Stop();
                if (Ending.HoldStill) kill(m_Game, SIGCONT);
                const int Status = Stop(Ending.Signal);
                m_Display.Stop();
                return Status;
            }
            m_Display.Stop();
            // A display that answered but could not be opened is worth one more start, on a new server.
            if (!Ending.bInX || Output().find(kCannotOpenDisplay) == std::string::npos)
            {
                ADD_FAILURE() << Ending.Label() << ": the brick was not placed ("
                              << (m_Game > 0 ? "the game fell silent" : m_End.Describe()) << "):\n"
                              << Output();
                return -2;
            }
        }
        return -3;
    }

    // How many bricks the set's file holds in its round: each is written as "Brick=" and its class. -1 without a list.
    int BricksInSetFile() const
    {
        const std::string Text = ReadFile(kSetFile);
        std::size_t At = Text.find("Bricks=Array");
        if (At == std::string::npos) return -1;
        int Count = 0;
        while ((At = Text.find("\tBrick=", At + 1)) != std::string::npos)
            ++Count;
        return Count;
    }

    std::vector<std::filesystem::path> KeptSets() const
    {
        std::vector<std::filesystem::path> Kept;
        if (std::filesystem::exists(KeptFolder()))
            for (const auto& Entry : std::filesystem::directory_iterator(KeptFolder()))
                Kept.push_back(Entry.path());
        return Kept;
    }

    // The set "Stats.dat" names as the chosen one, read from a copy (a file that does not read is moved aside);
    // "(unreadable)" when it does not read whole.
    std::string SetChosenInStats()
    {
        MountContent();
        if (!m_bMounted) return "(content not mounted)";
        std::error_code Error;
        std::filesystem::remove(PathOf("Stats copy.dat"));
        std::filesystem::copy_file(PathOf("home/.local/share/Tavolin/Stats.dat"), PathOf("Stats copy.dat"), Error);
        CStats Stats;
        if (Error || !LoadStats(&Stats, PathOf("Stats copy.dat").c_str())) return "(unreadable)";
        return Stats.GetCurrentPlayerStats()->m_SelectedRoundSet.GetpChars();
    }

    // The set was kept aside whole, brick and all, in a file of its own that the output names.
    void ExpectKeptAside(const SEnding& Ending)
    {
        const std::vector<std::filesystem::path> Kept = KeptSets();
        ASSERT_EQ(Kept.size(), 1u) << Ending.Label() << ": no set kept aside:\n" << Output();
        EXPECT_EQ(Kept[0].extension(), ".TavolinUV");
        EXPECT_NE(Output().find(Kept[0].string()), std::string::npos) << "stderr does not say where:\n" << Output();
        MountContent();
        ASSERT_FALSE(HasFatalFailure());
        CMissingChoicesReadAsNone MissingReadAsNone;
        std::unique_ptr<CObject> pRead(CObject::CreateFromFile(
            CJString(Kept[0].c_str()), CFile::modeCompressed | CFile::modeAbsolutePath, false, nullptr, false));
        auto* pSet = dynamic_cast<CRoundSetUserMade*>(pRead.get());
        ASSERT_NE(pSet, nullptr) << Ending.Label() << ": the kept file does not read as a round set";
        EXPECT_EQ(pSet->GetNumRounds(), 1u);
        // The brick itself: read without the game's style sheets, a brick would be dropped as unmakeable.
        std::ifstream File(Kept[0]);
        const std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
        const std::size_t At = Text.find("\tBrick=");
        EXPECT_NE(At, std::string::npos) << Ending.Label() << "\n" << Text;
        EXPECT_EQ(Text.find("\tBrick=", At + 1), std::string::npos) << Ending.Label() << "\n" << Text;
    }

    pid_t m_Game = -1;
    // How the last game that ended did.
    SChildEnd m_End;
    std::string m_Output;
    bool m_bMounted = false;
    CVirtualDisplay m_Display;
};
} // namespace

namespace
{
// One turn of the main loop that holds still where Where (kHoldStillVariable) says.
void TurnHoldingStill(const std::string& Where)
{
    if (Where == "before-a-display-write")
    {
        g_bHoldBeforeDisplayWrite = true;
        RunMainLoopTurn();
        return;
    }
    // The main loop's turn in its two halves: its events pumped (the pointer moved, so the picture has something new
    // to show), then its updates and picture.
    PushPlatformMotion(420, 310);
    PumpSDLEvents();
    AnnounceHoldingStill();
    raise(SIGSTOP);
    GetCurrentGame()->Tick();
}
} // namespace

// Runs only when the play-through starts this program as the game.
TEST(PlayThroughGame, DISABLED_RunsAsTheGame)
{
    const char* Role = std::getenv(kRoleVariable);
    if (!Role) GTEST_SKIP() << "started only by the play-through";
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    char* Argv[] = {Name, Windowed, nullptr};
    ASSERT_TRUE(StartProgram(2, Argv));
    CGameBase* pGame = GetCurrentGame();
    ASSERT_NE(pGame, nullptr);
    pGame->m_UseRealTime = false;
    SetGameClock(SteppedClock);
    if (std::strncmp(Role, "editor-", 7) == 0)
    {
        const std::string Leaving = Role + 7;
        CDesigner Designer(Leaving == "key"                ? ELeaving::QuitKey
                           : Leaving == "close-refused"    ? ELeaving::RefusedClose
                           : Leaving == "unsaveable"       ? ELeaving::UnsaveableStop
                           : Leaving == "window-destroyed" ? ELeaving::WindowDestroyed
                           : Leaving == "next-start"       ? ELeaving::NextStart
                           : Leaving == "round-list"       ? ELeaving::RoundList
                                                           : ELeaving::StopSignal);
        const char* pHoldStill = std::getenv(kHoldStillVariable);
        // The quit path (Ctrl+Q, the stop signal, the display's loss) ends the process.
        for (;;)
        {
            Designer.Turn();
            if (pHoldStill && Designer.HasPlaced())
            {
                TurnHoldingStill(pHoldStill);
                pHoldStill = nullptr;
                continue;
            }
            RunMainLoopTurn();
        }
    }
    CPlayer Player(std::strcmp(Role, "resume") == 0);
    // The quit path (here the stop signal) ends the process.
    for (;;)
    {
        Player.Turn();
        RunMainLoopTurn();
    }
}

// A new player starts a game from the main menu, the pilot clears round 1, the tally leads to round 2, the game is
// suspended from the pause menu and the stop signal ends the program; the statistics keep it all, and a second start
// resumes the game in round 2.
TEST_F(PlayThrough, ANewPlayerClearsRoundOneSuspendsInRoundTwoAndResumesAfterARestart)
{
    Start("new");
    for (const char* What : {"round 1 laid", "round 1 cleared", "round 2 started", "paused", "suspended"})
        ASSERT_TRUE(WaitFor(What)) << "the game did not get to \"" << What << "\":\n" << Output();
    ASSERT_EQ(Stop(), 0) << Output();

    {
        MountContent();
        ASSERT_FALSE(HasFatalFailure());
        // A copy is read: a file that does not read is moved aside, and the second start needs this one.
        std::filesystem::copy_file(PathOf("home/.local/share/Tavolin/Stats.dat"), PathOf("Stats copy.dat"));
        CStats Stats;
        ASSERT_TRUE(LoadStats(&Stats, PathOf("Stats copy.dat").c_str()));
        CPlayerStats* pPlayer = nullptr;
        for (unsigned i = 0; i < Stats.GetNumPlayers(); ++i)
            if (std::strcmp(Stats.GetPlayer(i)->m_Name.GetpChars(), "Test") == 0) pPlayer = Stats.GetPlayer(i);
        ASSERT_NE(pPlayer, nullptr) << "no player \"Test\"";
        EXPECT_EQ(Stats.GetCurrentPlayerStats(), pPlayer);
        EXPECT_EQ(pPlayer->m_LastSelectedDifficulty, 0u) << "not Easy";
        ASSERT_EQ(pPlayer->m_RoundSets.GetNumItems(), 1u);
        const CPlayerStatsForRoundSet* pRecord = pPlayer->m_RoundSets[0];
        EXPECT_TRUE(pRecord->IsRoundCompleted(0));
        // The game suspended in round 2 (index 1) carries round 1's bricks and points.
        ASSERT_NE(pRecord->m_pSuspendedGame, nullptr) << "no suspended game";
        EXPECT_EQ(pRecord->m_pSuspendedGame->m_RoundReached, 1u);
        EXPECT_EQ(pRecord->m_pSuspendedGame->m_LevelOfDifficulty, 0u);
        EXPECT_GT(pRecord->m_pSuspendedGame->m_BricksDestroyed, 0u);
        EXPECT_GT(pRecord->m_pSuspendedGame->m_PointsScored, 0u);
        EXPECT_GT(pRecord->m_pSuspendedGame->m_BallsLeft, 0u);
    }

    Start("resume");
    ASSERT_TRUE(WaitFor("resumed round 2")) << Output();
    EXPECT_EQ(Stop(), 0) << Output();
}

// A designer paints a brick in the first round of a set of their own and leaves the program with the editor open: by
// Ctrl+Q, or by a stop signal (SIGTERM; SIGHUP, the terminal it was started from closed). The set's file holds the
// brick, and "Stats.dat" reads whole and still names the set chosen for the editor.
TEST_F(PlayThrough, LeavingTheProgramWithTheLevelEditorOpenSavesTheRound)
{
    const SEnding Endings[] = {{"editor-key"}, {"editor-signal", SIGTERM}, {"editor-signal", SIGHUP}};
    for (const SEnding& Ending : Endings)
    {
        PrepareEditorWalk();
        ASSERT_EQ(BricksInSetFile(), 0) << ReadFile(kSetFile);
        ASSERT_EQ(WalkTheEditor(Ending), 0) << Ending.Label() << "\n" << Output();
        EXPECT_EQ(BricksInSetFile(), 1) << Ending.Label() << "\n" << ReadFile(kSetFile);
        EXPECT_EQ(SetChosenInStats(), kChosenSet) << Ending.Label();
    }
    CRoundSetUserMade::ForgetPlainTextDecision();
}

// The set can no longer be written when the designer leaves with an edited round. Closing the window is refused with
// the box that says so, and the program goes on with the edits (which a second close saves once the set can be
// written again). A stop signal (SIGTERM, SIGINT, SIGHUP) cannot be refused: the program ends, and the whole set,
// brick and all, is kept in a file of its own beside Rounds/, which stderr names and the next start shows over the
// main menu; "Stats.dat" is saved all the same. The next start also clears away what a kept set's cut-short writing
// left there, and keeps the finished sets.
TEST_F(PlayThrough, LeavingWithAnUnsaveableEditedRoundLosesNoEdit)
{
    const SEnding Endings[] = {{"editor-close-refused"},
                               {"editor-unsaveable", SIGTERM},
                               {"editor-unsaveable", SIGINT},
                               {"editor-unsaveable", SIGHUP}};
    for (const SEnding& Ending : Endings)
    {
        PrepareEditorWalk();
        if (std::strcmp(Ending.Role, "editor-close-refused") == 0)
        {
            Start(Ending.Role);
            ASSERT_TRUE(WaitFor("placed")) << "the brick was not placed:\n" << Output();
            ASSERT_TRUE(WaitFor("refused")) << "the window close was not refused with the box:\n" << Output();
            ASSERT_EQ(Stop(0), 0) << Output();
            EXPECT_EQ(BricksInSetFile(), 1) << "the second close did not save";
            EXPECT_FALSE(std::filesystem::exists(KeptFolder())) << "a saved set was kept aside too";
            continue;
        }
        ASSERT_EQ(WalkTheEditor(Ending), 0) << Ending.Label() << "\n" << Output();
        ExpectKeptAside(Ending);
        EXPECT_EQ(SetChosenInStats(), kChosenSet) << Ending.Label();
        if (Ending.Signal != SIGTERM) continue;

        // The next start says on screen where the set lies, and sweeps away a kept set's unfinished write.
        const std::filesystem::path Kept = KeptSets().at(0);
        const std::string Unfinished = KeptFolder() + "/Quit Test unsaved.TavolinUV.tmpAb3dE9";
        std::ofstream(Unfinished) << "half";
        std::filesystem::last_write_time(Unfinished,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        Start("editor-next-start");
        ASSERT_TRUE(WaitFor("menu")) << Output();
        ASSERT_EQ(Stop(), 0) << Output();
        const std::string Told = Output();
        const std::size_t Box = Told.find("box \"Unsaved Rounds Kept\": ");
        ASSERT_NE(Box, std::string::npos) << "nothing shown at the next start:\n" << Told;
        EXPECT_NE(Told.find(Kept.filename().string(), Box), std::string::npos) << Told;
        EXPECT_EQ(KeptSets(), std::vector<std::filesystem::path>{Kept}) << "the unfinished write is still there";
    }
    CRoundSetUserMade::ForgetPlainTextDecision();
}

// The edited round can be neither saved nor kept aside (a file stands where the folder for kept sets would be made):
// the stop signal still ends the program, stderr says the edits are lost, and the status is 1 where a kept or saved
// round ends with 0. "Stats.dat" is saved all the same.
TEST_F(PlayThrough, AStopSignalThatLosesTheEditsEndsWithStatus1)
{
    const SEnding Ending = {"editor-unsaveable", SIGTERM};
    PrepareEditorWalk();
    WriteFile("home/.local/share/Tavolin/Unsaved Rounds", "not a folder");
    EXPECT_EQ(WalkTheEditor(Ending), 1) << Output();
    EXPECT_NE(Output().find("nor kept aside: the edits are lost"), std::string::npos) << Output();
    EXPECT_EQ(SetChosenInStats(), kChosenSet);
    std::filesystem::remove(KeptFolder());
    CRoundSetUserMade::ForgetPlainTextDecision();
}

// The designer's program loses its X display with the editor open: the server ends, or another client destroys the
// game's window. Either ends the program with status 1, as the display's own failure would, but only after the round
// was saved, or kept aside with its set when the set cannot be written, and "Stats.dat" saved whole. The server ends
// wherever it finds the program, and also where the program holds still: between a turn's events and its picture (the
// picture's connection finds the server gone), and just before a write to the display's socket that Xlib made after
// last finding the server there (the write itself finds it gone); a lost server is said so on stderr.
TEST_F(PlayThrough, LosingTheXDisplayWithTheLevelEditorOpenSavesOrKeepsTheRound)
{
    if (!IsProgramInPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing (Debian package xvfb)";
    const SEnding Endings[] = {{"editor-signal", 0, true, true, 1},
                               {"editor-signal", 0, true, true, 1, "before-the-picture"},
                               {"editor-signal", 0, true, true, 1, "before-a-display-write"},
                               {"editor-window-destroyed", 0, true, false, 1},
                               {"editor-unsaveable", 0, true, true, 1},
                               {"editor-unsaveable", 0, true, true, 1, "before-the-picture"},
                               {"editor-unsaveable", 0, true, true, 1, "before-a-display-write"}};
    for (const SEnding& Ending : Endings)
    {
        PrepareEditorWalk();
        const int Status = WalkTheEditor(Ending);
        if (Status == -3) GTEST_SKIP() << "twice Xvfb did not start, or the program could not open its display";
        ASSERT_EQ(Status, Ending.Status) << Ending.Label() << ": " << m_End.Describe() << "\n" << Output();
        if (std::strcmp(Ending.Role, "editor-unsaveable") == 0)
            ExpectKeptAside(Ending);
        else
            EXPECT_EQ(BricksInSetFile(), 1) << Ending.Label() << "\n" << ReadFile(kSetFile);
        EXPECT_EQ(SetChosenInStats(), kChosenSet) << Ending.Label();
        if (Ending.bServerEnds)
        {
            EXPECT_NE(Output().find("The connection to the X display was lost"), std::string::npos)
                << Ending.Label() << "\n"
                << Output();
        }
    }
    CRoundSetUserMade::ForgetPlainTextDecision();
}

// Two rounds pasted in the round list, then the set's file made a folder: the list's close box, Ctrl+Q and the
// window's close are each refused with the box, and the program goes on with the rounds. The stop signal cannot be
// refused: the whole set of twelve rounds is kept beside Rounds/, and the next start names the set file to put it in
// place of.
TEST_F(PlayThrough, LeavingWithAnUnsaveableRoundListLosesNoRound)
{
    const std::string SetFile = "home/.local/share/Tavolin/Rounds/Quit Test.TavolinUV";
    const std::string KeptFolder = PathOf("home/.local/share/Tavolin/Unsaved Rounds");
    WriteFile("Plain Text Roundsets.txt", "");
    WriteFile("home/.local/share/Tavolin/Plain Text Roundsets.txt", "");
    CRoundSetUserMade::ForgetPlainTextDecision();
    {
        CRoundSetUserMade Set;
        for (int i = 0; i < 10; ++i)
            Set.m_RoundArray.Add(JNEW CBrickLayout);
        ASSERT_TRUE(Set.SaveToFile(PathOf(SetFile).c_str(), CFile::modeCreateFolders | CFile::modeAbsolutePath));
    }
    Start("editor-round-list");
    for (const char* What : {"pasted", "close box refused", "quit key refused", "window close refused"})
        ASSERT_TRUE(WaitFor(What)) << "the game did not get to \"" << What << "\":\n" << Output();
    ASSERT_EQ(Stop(), 0) << Output();
    std::vector<std::filesystem::path> Kept;
    if (std::filesystem::exists(KeptFolder))
        for (const auto& Entry : std::filesystem::directory_iterator(KeptFolder))
            Kept.push_back(Entry.path());
    ASSERT_EQ(Kept.size(), 1u) << "no set kept aside:\n" << Output();
    EXPECT_NE(Output().find(Kept[0].string()), std::string::npos) << "stderr does not say where:\n" << Output();
    {
        MountContent();
        ASSERT_FALSE(HasFatalFailure());
        CMissingChoicesReadAsNone MissingReadAsNone;
        std::unique_ptr<CObject> pRead(CObject::CreateFromFile(
            CJString(Kept[0].c_str()), CFile::modeCompressed | CFile::modeAbsolutePath, false, nullptr, false));
        auto* pSet = dynamic_cast<CRoundSetUserMade*>(pRead.get());
        ASSERT_NE(pSet, nullptr) << "the kept file does not read as a round set";
        EXPECT_EQ(pSet->GetNumRounds(), 12u);
    }
    Start("editor-next-start");
    ASSERT_TRUE(WaitFor("menu")) << Output();
    ASSERT_EQ(Stop(), 0) << Output();
    std::string Told = Output();
    std::replace(Told.begin(), Told.end(), '\n', ' ');
    const std::size_t Box = Told.find("box \"Unsaved Rounds Kept\": ");
    ASSERT_NE(Box, std::string::npos) << "nothing shown at the next start:\n" << Told;
    EXPECT_NE(Told.find(Kept[0].filename().string() + "\", from \"" + PathOf(SetFile) + "\"", Box), std::string::npos)
        << Told;
    CRoundSetUserMade::ForgetPlainTextDecision();
}
