// The game's pictures kept between steps look as the same pictures drawn whole: the game run twice from the same seeds
// and inputs, once with everything marked for drawing again before every picture, shows the same pixels every step.
#include "frames/DeferredCaches.h"
#include "frames/DirtyRectFrame.h"
#include "frontend/PlayerEditWindow.h"
#include "frontend/TavolinMainMenu.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/ConfigControl.h"
#include "game/GameClock.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "game/PowerUpBombBall.h"
#include "game/SpritesWith.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/LevelEditor.h"
#include "math/Random.h"
#include "program/GameMain.h"
#include "program/Tavolin.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "shell/windows/ScreenWindow.h"
#include "sprites/SpriteList.h"
#include "support/ChildProcess.h"
#include "support/MemoChecking.h"
#include "support/PlatformEvents.h"
#include "support/TempDir.h"
#include "support/TestPilot.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const kRoleVariable = "TAVOLIN_PICTURES";
// The display is compared in blocks of this many pixels a side, so that a difference says where it lies.
const int kBlock = 100;

u32 s_Step = 0;
// One step of 1/60 s a turn: the game's clock follows the steps.
u32 SteppedClock()
{
    return 1000 + s_Step * 50 / 3;
}

// The display's pixels, block by block, as one line: "step hash hash ...".
std::string DescribeDisplay()
{
    SDL_Surface* pSurface = GetScreenFrame()->GetDisplaySurface();
    const int Bpp = pSurface->format->BytesPerPixel;
    const int Across = (pSurface->w + kBlock - 1) / kBlock, Down = (pSurface->h + kBlock - 1) / kBlock;
    std::vector<u64> Hashes(static_cast<std::size_t>(Across * Down), 0xCBF29CE484222325ull);
    const u8* pPixels = static_cast<const u8*>(pSurface->pixels);
    for (int y = 0; y < pSurface->h; ++y)
        for (int x = 0; x < pSurface->w; ++x)
        {
            u64& Hash = Hashes[static_cast<std::size_t>((y / kBlock) * Across + x / kBlock)];
            for (int b = 0; b < Bpp; ++b)
                Hash = (Hash ^ pPixels[static_cast<std::size_t>(y) * pSurface->pitch + x * Bpp + b]) * 0x100000001B3ull;
        }
    std::ostringstream Line;
    Line << s_Step;
    for (u64 Hash : Hashes)
        Line << ' ' << std::hex << Hash << std::dec;
    return Line.str();
}

// Plays the part of the player in play: the pilot steers, its moves and presses reach the game as events; a page of
// the tutorial is clicked away.
class CPlayer
{
public:
    void Turn()
    {
        if (m_bDown) return Push(SDL_MOUSEBUTTONUP);
        if (g_pGame->AreWindowsOpen(0))
        {
            if (++m_Waited % 20 == 0) Push(SDL_MOUSEBUTTONDOWN);
            return;
        }
        CPlayfield* pPlayfield = GetTavolin()->GetPlayfieldObject();
        m_Pilot.Steer(pPlayfield);
        const CPoint Aim = MouseState::Instance().GetPosition();
        m_X = Aim.x, m_Y = Aim.y;
        PushPlatformMotion(m_X, m_Y);
        CConfigControl* pControls = g_pGame->GetControls(0);
        if (pControls && pControls->m_State.IsSet(0)) Push(SDL_MOUSEBUTTONDOWN);
    }

private:
    void Push(Uint8 Type)
    {
        m_bDown = Type == SDL_MOUSEBUTTONDOWN;
        PushPlatformButton(m_bDown, SDL_BUTTON_LEFT, m_X, m_Y);
    }

    CTestPilot m_Pilot;
    bool m_bDown = false;
    int m_Waited = 0;
    int m_X = 400, m_Y = 300;
};

// A turn of the main loop; drawn whole, everything is marked for drawing again first.
void Turn(bool bWhole, CPlayer* pPlayer)
{
    if (bWhole)
    {
        g_pGame->InvalidateAll();
        if (CDirtyRectFrame* pBackBuffer = g_pGame->GetDirtyRectFrame()) pBackBuffer->MarkAllDirty();
    }
    if (pPlayer) pPlayer->Turn();
    RunMainLoopTurn();
    ++s_Step;
    std::printf("%s\n", DescribeDisplay().c_str());
}

void Turns(int Count, bool bWhole, CPlayer* pPlayer = nullptr)
{
    for (int i = 0; i < Count; ++i)
        Turn(bWhole, pPlayer);
}

bool HasBall()
{
    return GetTavolin()->GetPlayfieldObject()->m_pBalls->pHead != nullptr;
}

// Every ball gets a charged bomb, its ring turning over it.
void ArmBalls()
{
    auto* pType =
        dynamic_cast<CPowerUpBombBall*>(GetPowerUpTypeArray()->GetItem(GetPowerUpTypeArray()->Find("Bomb Ball", -1)));
    ASSERT_TRUE(pType && pType->m_pBallPlugIn);
    int Armed = 0;
    for (auto [pSprite, pBall] : SpritesWith<CBallAI>(GetTavolin()->GetPlayfieldObject()->m_pBalls))
    {
        pBall->AddPlugIn(static_cast<CBallPlugIn*>(pType->m_pBallPlugIn->Clone(__FILE__, __LINE__)));
        pType->ChargeBall(pBall);
        ++Armed;
    }
    ASSERT_GT(Armed, 0);
}

// Long play with every power-up: four rounds, each type activated in turn on the ship, the bombs charged now and then,
// capsules falling, and each round's bricks blown away once its time is up so that the round ends, tallies and the
// next one starts.
void PlayEveryPowerUp(bool bWhole, CPlayer* pPlayer)
{
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    ASSERT_GT(pTypes->GetNumItems(), 0u);
    u32 NextType = 0;
    for (int Round = 0; Round < 4; ++Round)
    {
        CPlayfield* pPlayfield = GetTavolin()->GetPlayfieldObject();
        for (int i = 0; i < 1200; ++i)
        {
            CSprite* pShip = pPlayfield->m_pShip->pHead;
            const bool bInPlay = pShip && HasBall() && !pPlayfield->m_bRoundComplete && !g_pGame->AreWindowsOpen(0);
            if (bInPlay && i % 45 == 0)
            {
                if (CPowerUpBase* pType = pTypes->GetItem(NextType++ % pTypes->GetNumItems()))
                {
                    CPowerUpActivateInfo Info;
                    Info.m_pShipSprite = pShip;
                    pType->Activate(Info);
                }
                pPlayfield->SetBallsLeft(5);
            }
            if (bInPlay && i % 70 == 35) pPlayfield->DropPowerUp(pPlayfield->m_pBalls->pHead, 0, false, nullptr);
            if (bInPlay && i % 25 == 10) ArmBalls();
            if (bInPlay && i == 900) CBrickBase::DestroyBricksInRadius(pShip, 4000.0f, 4000.0f, 0.0f);
            Turn(bWhole, pPlayer);
        }
    }
}

// Runs the test program as the game, one side of the comparison: its pictures go to the standard output.
void RunRole(bool bWhole)
{
    // Every memo's hit is drawn anew too and compared: a key that misses something fails by the memo's name.
    if (!bWhole) CheckDrawingMemos();
    SetGameClock(SteppedClock);
    CConfigControl::SetClock(SteppedClock);
    g_Random.Seed(1);
    g_Random2.Seed(2);
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    char* Argv[] = {Name, Windowed, nullptr};
    ASSERT_TRUE(StartProgram(2, Argv));
    ASSERT_NE(g_pGame, nullptr);
    g_pGame->m_UseRealTime = false;
    // The cache files the start-up left, written now rather than in turns whose number the machine decides.
    while (WriteNextDeferredCache())
        ;
    for (int i = 0; i < 1200 && !g_pGame->IsInMainMenu(); ++i)
        Turn(bWhole, nullptr);
    ASSERT_TRUE(g_pGame->IsInMainMenu());
    std::printf("menu\n");
    Turns(300, bWhole);
    // Over the menu's buttons and off them, now and then resting.
    std::printf("pointer\n");
    for (int i = 0; i < 120; ++i)
    {
        if (i % 30 < 20) PushPlatformMotion(60 + i * 6, 120 + (i * 37) % 400);
        Turn(bWhole, nullptr);
    }
    CloseMainMenu();
    g_pGame->StartNewGame(1, 0);
    CPlayer Player;
    std::printf("play\n");
    for (int i = 0; i < 1200 && (i < 120 || !HasBall()); ++i)
        Turn(bWhole, &Player);
    ArmBalls();
    std::printf("bomb\n");
    Turns(300, bWhole, &Player);
    std::printf("power-ups\n");
    PlayEveryPowerUp(bWhole, &Player);
    ArmBalls();
    std::printf("window\n");
    CPlayerEditWindow* pNew = JNEW CPlayerEditWindow(nullptr, "New Player", nullptr);
    g_pGame->AddWindow(pNew, true);
    Turns(120, bWhole);
    pNew->Destroy();
    ArmBalls();
    std::printf("pause\n");
    GetTavolin()->OpenPauseMenu();
    Turns(120, bWhole);
    std::printf("editor\n");
    OpenLevelEditor();
    ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    Turns(120, bWhole);
    std::printf("end\n");
}

// Starts this test program as one side, its output into OutputPath (its errors stay the test's own).
pid_t StartRole(const std::string& Role, const std::string& Home, const std::string& OutputPath)
{
    return StartThisTestAlone("TavolinPictureGame.DISABLED_RunsAsTheGame",
                              {"HOME=" + Home, "XDG_DATA_HOME=" + Home + "/.local/share", "SDL_VIDEODRIVER=dummy",
                               "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null", "TAVOLIN_ALERT_ANSWER=no",
                               std::string(kRoleVariable) + "=" + Role},
                              {.Output = OutputPath, .bErrorsToOutput = false});
}

std::vector<std::string> ReadLines(const std::string& Path)
{
    std::ifstream File(Path);
    std::vector<std::string> Lines;
    for (std::string Line; std::getline(File, Line);)
        Lines.push_back(Line);
    return Lines;
}

class TavolinPicture : public TempDirTest
{
};
} // namespace

// Runs only when the test below starts this program as the game.
TEST(TavolinPictureGame, DISABLED_RunsAsTheGame)
{
    const char* Role = std::getenv(kRoleVariable);
    if (!Role) GTEST_SKIP() << "started only by the picture comparison";
    RunRole(std::strcmp(Role, "whole") == 0);
    std::fflush(nullptr);
    // The game holds the sound threads and the screen: end without the exit handlers, as the quit path does.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

// The main menu at rest with its glinting bricks and with the pointer moving over it, play with the test pilot and a
// bomb's ring turning over the ball, four rounds of long play with every power-up (their rings and icons turning by the
// clock of play), a new player's window with its name field's caret blinking over play, the level editor and the
// pause menu: kept between steps, every picture shows what the same picture drawn whole shows, with every drawing
// memo checked against its drawing anew.
TEST_F(TavolinPicture, KeptPicturesLookAsTheSamePicturesDrawnWhole)
{
    const std::string Kept = PathOf("kept.txt"), Whole = PathOf("whole.txt");
    const pid_t KeptGame = StartRole("kept", PathOf("home-kept"), Kept);
    const pid_t WholeGame = StartRole("whole", PathOf("home-whole"), Whole);
    ASSERT_GT(KeptGame, 0);
    ASSERT_GT(WholeGame, 0);
    int KeptStatus = 0, WholeStatus = 0;
    waitpid(KeptGame, &KeptStatus, 0);
    waitpid(WholeGame, &WholeStatus, 0);
    ASSERT_TRUE(WIFEXITED(KeptStatus) && WEXITSTATUS(KeptStatus) == 0) << "the kept side failed";
    ASSERT_TRUE(WIFEXITED(WholeStatus) && WEXITSTATUS(WholeStatus) == 0) << "the whole side failed";
    const std::vector<std::string> KeptLines = ReadLines(Kept), WholeLines = ReadLines(Whole);
    ASSERT_EQ(KeptLines.size(), WholeLines.size());
    ASSERT_FALSE(KeptLines.empty());
    EXPECT_EQ(KeptLines.back(), "end");
    // Each part's pictures, the first that differs and how many do.
    std::string Part = "start-up";
    int Differing = 0;
    for (std::size_t i = 0; i < KeptLines.size(); ++i)
    {
        const std::string& a = KeptLines[i];
        const std::string& b = WholeLines[i];
        if (a.find(' ') == std::string::npos)
        {
            Part = a;
            ASSERT_EQ(a, b);
            continue;
        }
        if (a == b) continue;
        if (++Differing > 5) continue;
        std::istringstream A(a), B(b);
        std::string Step, Other, Blocks;
        A >> Step;
        B >> Other;
        for (int Block = 0; A && B; ++Block)
        {
            std::string x, y;
            A >> x;
            B >> y;
            if (x != y) Blocks += " " + std::to_string(Block);
        }
        ADD_FAILURE() << Part << ", step " << Step << ": blocks of " << kBlock << " pixels that differ:" << Blocks;
    }
    EXPECT_EQ(Differing, 0);
}
