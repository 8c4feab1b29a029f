// Binding a control as a player does: F1 at the main menu opens the controls dialog, a click on "Shoot" starts the
// capture and the next key binds, with the game's three control sets stepping all the while; the binding is kept
// after a restart.
//
// The test starts this test program again as the game (the test named DISABLED_BindsAKeyAsAPlayerDoes runs the
// program's start-up and main-loop turns and pushes the player's events between them) and expects it to end with
// status 0; its output holds the failures.
#include "frontend/ConfigControlWindow.h"
#include "game/ConfigControl.h"
#include "game/GameClock.h"
#include "game/GameHost.h"
#include "game/TavolinControls.h"
#include "program/GameMain.h"
#include "shell/GameBase.h"
#include "shell/windows/JButton.h"
#include "shell/windows/ScreenWindow.h"
#include "sound/SoundList.h"
#include "support/ChildProcess.h"
#include "support/PlatformEvents.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
const char* const kRoleVariable = "TAVOLIN_CONTROL_BINDING";
const int kScanCodeK = 0x25;

// The game steps once a turn, as fast as the machine allows; its millisecond clock follows the steps.
u32 SteppedClock()
{
    CGameBase* pGame = GetCurrentGame();
    return 1000 + (pGame ? static_cast<u32>(pGame->m_UpdateCount * 50 / 3) : 0);
}

// Main-loop turns until Done answers true; false after Turns turns (a count of steps, not of time).
bool RunUntil(const std::function<bool()>& Done, int Turns)
{
    for (int i = 0; i < Turns; ++i)
    {
        if (Done()) return true;
        RunMainLoopTurn();
    }
    return Done();
}

void RunTurns(int Turns)
{
    RunUntil([] { return false; }, Turns);
}

CConfigControlWindow* FindDialog()
{
    CScreenWindow* pScreen = GetCurrentGame() ? GetCurrentGame()->GetScreenWindow() : nullptr;
    for (CJWindow* p = pScreen ? pScreen->GetFrontChild() : nullptr; p; p = p->GetNextSibling())
        if (auto* pDialog = dynamic_cast<CConfigControlWindow*>(p); pDialog && !p->IsCloseRequested()) return pDialog;
    return nullptr;
}

// A click in the middle of the window: the press in one turn, the release in the next.
void Click(CJWindow* pWindow)
{
    const CRect& Rect = pWindow->GetAbsoluteRect();
    const int x = (Rect.left + Rect.right) / 2, y = (Rect.top + Rect.bottom) / 2;
    PushPlatformMotion(x, y);
    PushPlatformButton(true, SDL_BUTTON_LEFT, x, y);
    RunTurns(1);
    PushPlatformButton(false, SDL_BUTTON_LEFT, x, y);
    RunTurns(1);
}

// A key pressed in one turn and let go in the next.
void Tap(SDLKey Key, Uint16 Character)
{
    PushPlatformKey(true, Key, KMOD_NONE, Character);
    RunTurns(1);
    PushPlatformKey(false, Key, KMOD_NONE, 0);
    RunTurns(1);
}

u32 ErrorSoundsAskedFor()
{
    const int Index = g_SoundList.Find("Player Error.wav", -1);
    CObjectFileArrayItemStats* pStats = Index >= 0 ? g_SoundList.GetItemStats(Index) : nullptr;
    return pStats ? pStats->m_TotalAccesses : 0;
}

void StartTheGame()
{
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    char* Argv[] = {Name, Windowed, nullptr};
    ASSERT_TRUE(StartProgram(2, Argv));
    CGameHost* pGame = g_pGame;
    ASSERT_NE(pGame, nullptr);
    pGame->m_UseRealTime = false;
    SetGameClock(SteppedClock);
    // The main menu slides in before its buttons take input.
    ASSERT_TRUE(RunUntil([pGame] { return pGame->IsInMainMenu(); }, 3000)) << "no main menu";
    RunTurns(60);
}

// F1, then a click on "Shoot" whenever a capture is wanted; several updates run between two draws, as a busy
// machine runs them.
void BindThroughTheDialog()
{
    CGameHost* pGame = g_pGame;
    CConfigControl* pSet = pGame->GetControls(0);
    for (int Slot = 0; Slot < 3; ++Slot)
        ASSERT_NE(pGame->GetControls(Slot), nullptr) << "the game made no control set for slot " << Slot;
    PushPlatformKeyStroke(SDLK_F1, KMOD_NONE, 0);
    ASSERT_TRUE(RunUntil([] { return FindDialog() != nullptr; }, 300)) << "F1 opened no controls dialog";
    RunTurns(30);
    CConfigControlWindow* pDialog = FindDialog();
    ASSERT_GT(pDialog->GetNumButtons(), 0u);
    CConfigControlButton* pShoot = pDialog->GetButton(kControlShoot);
    ASSERT_STREQ(pShoot->GetTextChars(), "Shoot");
    pGame->m_UpdatesPerDraw = 3;
    auto StartCapture = [&] {
        Click(pShoot);
        return RunUntil([pSet] { return pSet->IsCapturing(); }, 30);
    };
    auto EndOfCapture = [&] { return RunUntil([pSet] { return !pSet->IsCapturing(); }, 300); };

    ASSERT_TRUE(StartCapture()) << "a click on Shoot started no capture";
    Tap(SDLK_k, 'k');
    ASSERT_TRUE(EndOfCapture()) << "K ended no capture";
    EXPECT_EQ(pSet->GetBinding(kControlShoot).Key, kScanCodeK) << "K was not bound";

    ASSERT_TRUE(StartCapture());
    Tap(SDLK_ESCAPE, 27);
    ASSERT_TRUE(EndOfCapture()) << "Escape ended no capture";
    EXPECT_EQ(pSet->GetBinding(kControlShoot).Key, kScanCodeK) << "Escape did not restore the binding";
    EXPECT_EQ(FindDialog(), pDialog) << "Escape closed the dialog";

    ASSERT_TRUE(StartCapture());
    const u32 Errors = ErrorSoundsAskedFor();
    Tap(SDLK_F10, 0);
    RunTurns(30);
    EXPECT_TRUE(pSet->IsCapturing()) << "a reserved key ended the capture";
    EXPECT_EQ(pSet->GetBinding(kControlShoot).Key, 0) << "a reserved key was bound";
    EXPECT_GT(ErrorSoundsAskedFor(), Errors) << "a reserved key played no error sound";
    Tap(SDLK_ESCAPE, 27);
    ASSERT_TRUE(EndOfCapture());
    EXPECT_EQ(pSet->GetBinding(kControlShoot).Key, kScanCodeK);

    pGame->m_UpdatesPerDraw = 1;
    Click(pDialog->GetOkButton());
    EXPECT_TRUE(RunUntil([] { return FindDialog() == nullptr; }, 300)) << "OK left the dialog open";
}
} // namespace

// Runs only when the test below starts this program as the game.
TEST(ControlBindingGame, DISABLED_BindsAKeyAsAPlayerDoes)
{
    const char* Role = std::getenv(kRoleVariable);
    if (!Role) GTEST_SKIP() << "started only by the control binding test";
    StartTheGame();
    if (!HasFatalFailure())
    {
        if (std::string(Role) == "bind")
            BindThroughTheDialog();
        else
            EXPECT_EQ(g_pGame->GetControls(0)->GetBinding(kControlShoot).Key, kScanCodeK) << "the binding was not kept";
    }
    std::printf("control binding checked: %s\n", HasFailure() ? "failed" : "passed");
    std::fflush(nullptr);
    // The game holds the sound threads and the screen: end without the exit handlers, as the quit path does.
    std::_Exit(HasFailure() ? 1 : 0);
}

class ControlBinding : public TempDirTest
{
protected:
    // Starts this program as the game in Role, in the temporary folder's home, and expects it to pass.
    void RunAsTheGame(const std::string& Role)
    {
        const std::vector<std::string> Env = {"HOME=" + PathOf("home"),  "XDG_DATA_HOME=" + PathOf("home/.local/share"),
                                              "SDL_VIDEODRIVER=dummy",   "ALSOFT_DRIVERS=null",
                                              "TAVOLIN_ALERT_ANSWER=no", std::string(kRoleVariable) + "=" + Role};
        const std::string Output = Role + ".txt";
        const pid_t Pid =
            StartThisTestAlone("ControlBindingGame.DISABLED_BindsAKeyAsAPlayerDoes", Env, {.Output = PathOf(Output)});
        ASSERT_GT(Pid, 0);
        // Far beyond a start-up and a few hundred turns.
        const int Status = WaitForChild(Pid, 5 * 60);
        const std::string Text = ReadFile(Output);
        EXPECT_EQ(Status, 0) << Role << ":\n" << Text;
        EXPECT_NE(Text.find("control binding checked: passed"), std::string::npos) << Role << ":\n" << Text;
    }
};

// Every set of the three player slots steps each update while one captures: a key tapped during the capture binds,
// Escape restores the old binding, a reserved key sounds the error and binds nothing, and OK keeps the binding for
// the next start.
TEST_F(ControlBinding, AKeyTappedAfterAClickOnShootBindsItEscapeRestoresAndTheBindingOutlivesARestart)
{
    RunAsTheGame("bind");
    if (HasFailure()) return;
    RunAsTheGame("check");
}
