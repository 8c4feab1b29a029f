// The pause menu: its buttons during and after a game, when aborting or restarting asks first, the message panel's
// lines, and the game acting only after the menu's handlers have returned.
#include "frontend/TavolinPauseMenu.h"

#include "GameTestSupport.h"
#include "frames/Frame.h"
#include "frontend/StatsDisplayWindow.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "program/Tavolin.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "object/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Opens the pause menu over a freshly started game and checks which buttons it has, what they ask
// and what they do. The menu reads the playfield, the statistics and the game-over flag, so tests
// set those before calling Open. A click changes windows at once, while the game's own action
// waits in the command queue until an Update or ExecuteAllNow runs it. Most tests destroy the menu
// themselves, because the window tree and the message panel are shared by the passes of a loop.
class PauseMenuTest : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        if (IsSkipped()) return;
        AddMainMenuOptions();
        // The running game supplies the playfield and the current game's statistics that the tests
        // write to.
        m_pGame->StartNewGame(1, 0);
    }
    // The menu decides on its buttons while it is built, so a test sets the game-over flag and the
    // records before calling this. The caller gets rid of the menu.
    CTavolinPauseMenu* Open()
    {
        auto* pMenu = JNEW CTavolinPauseMenu(m_pGame->GetScreenWindow());
        m_pGame->AddWindow(pMenu, false);
        return pMenu;
    }
    // Null when nothing, or another kind of window, is in front, so it serves to check both that a
    // question was asked and that none was.
    CJMessageBox* FrontBox() { return dynamic_cast<CJMessageBox*>(m_pGame->GetScreenWindow()->GetFrontChild()); }
};
} // namespace

TEST_F(PauseMenuTest, AfterGameOverOnlyOptionsHighScoresAbortAndContinue)
{
    for (bool bOver : {false, true})
    {
        GetPlayfield()->m_bGameOver = bOver;
        CTavolinPauseMenu* pMenu = Open();
        // Restart and Suspend make no sense in a finished game: their pointers are null exactly
        // when the game is over.
        EXPECT_EQ(pMenu->m_pRestartRound == nullptr, bOver);
        EXPECT_EQ(pMenu->m_pSuspendGame == nullptr, bOver);
        // Return and Escape both lead to Continue, so neither key can abort a game by accident.
        EXPECT_EQ(pMenu->GetDefaultButton(), pMenu->m_pContinue);
        EXPECT_EQ(pMenu->GetCancelButton(), pMenu->m_pContinue);
        EXPECT_EQ(pMenu->m_pOptions->GetWidth(), pMenu->m_pAbortGame->GetWidth());
        const CRect& Menu = pMenu->GetRect();
        // The screen is 800 by 600. A menu 300 wide would stand at (800 - 300) / 2 = 250, with the
        // same whole-number division in both directions.
        EXPECT_EQ(Menu.left, (800 - Menu.Width()) / 2);
        EXPECT_EQ(Menu.top, (600 - Menu.Height()) / 2);
        pMenu->Destroy();
    }
}

// The access letters are those the captions mark: O, R, A, S and C. High Scores, whose caption marks none, has
// none, and its first letter opens nothing.
TEST_F(PauseMenuTest, AccessLettersAreTheMarkedOnesAndHighScoresHasNone)
{
    for (bool bOver : {false, true})
    {
        GetPlayfield()->m_bGameOver = bOver;
        CTavolinPauseMenu* pMenu = Open();
        // Built anew for each menu, since it holds that menu's buttons. Letter 0 stands for no
        // key, and the buttons missing after game over are null and skipped below.
        const struct
        {
            CJButton* pButton;
            char Letter;
        } Cases[] = {{pMenu->m_pOptions, 'O'},   {pMenu->m_pHighScores, 0},    {pMenu->m_pRestartRound, 'R'},
                     {pMenu->m_pAbortGame, 'A'}, {pMenu->m_pSuspendGame, 'S'}, {pMenu->m_pContinue, 'C'}};
        for (const auto& Case : Cases)
            if (Case.pButton)
            {
                EXPECT_EQ(Case.pButton->GetShortcutKey(), Case.Letter) << Case.pButton->GetTextChars();
            }
        pMenu->Destroy();
    }
    // The loop ended with the game over, so the flag is put back to give the last menu its full
    // set of buttons.
    GetPlayfield()->m_bGameOver = false;
    CTavolinPauseMenu* pMenu = Open();
    CJWindow* pScreen = m_pGame->GetScreenWindow();
    pScreen->OnKeyDown('h');
    EXPECT_EQ(pScreen->GetFrontChild(), pMenu);
}

TEST_F(PauseMenuTest, HighScoresOpensTheStatisticsCentredInTheMenusPlaceAndClosingItBringsTheMenuBack)
{
    CTavolinPauseMenu* pMenu = Open();
    CJWindow* pScreen = m_pGame->GetScreenWindow();
    // The click hides the pause menu and notes it as the window to return to, so the pointer stays
    // valid for the rest of the test.
    pMenu->m_pHighScores->Click();
    auto* pStats = dynamic_cast<CStatsDisplayWindow*>(pScreen->GetFrontChild());
    ASSERT_NE(pStats, nullptr);
    EXPECT_EQ(pStats->GetPreviousMenu(), pMenu);
    // The pause menu is hidden: out of the window tree while the statistics show.
    for (CJWindow* p = pScreen->GetFrontChild(); p; p = p->GetNextSibling())
        EXPECT_NE(p, pMenu);
    const CRect& Rect = pStats->GetRect();
    EXPECT_EQ(Rect.left, (800 - Rect.Width()) / 2);
    EXPECT_EQ(Rect.top, (600 - Rect.Height()) / 2);
    EXPECT_TRUE(m_pGame->AreWindowsOpen(0)) << "play stays paused";

    // Reports the Close button to its window directly, as a click would; the update that follows
    // removes the statistics and shows the menu again.
    pStats->OnChildNotify(pStats->m_pClose, 0);
    pScreen->Update(1.0f / 60.0f);
    EXPECT_EQ(pScreen->GetFrontChild(), pMenu);
    EXPECT_TRUE(pMenu->IsShown());
    pMenu->Destroy();
}

TEST_F(PauseMenuTest, AbortAndRestartActAtOnceWithoutPointsAndAskAfterwards)
{
    struct Case
    {
        const char* What;
        bool bRestart;
        u32 Points;
        bool bOver;
        bool bAsks;
    };
    // A question comes when points would be lost: the score is above zero and the game is not
    // over. Restart after game over has no row, because that button does not exist then.
    const Case Cases[] = {
        {.What = "abort, no points", .bRestart = false, .Points = 0, .bOver = false, .bAsks = false},
        {.What = "abort, points", .bRestart = false, .Points = 10, .bOver = false, .bAsks = true},
        {.What = "abort after game over", .bRestart = false, .Points = 10, .bOver = true, .bAsks = false},
        {.What = "restart, no points", .bRestart = true, .Points = 0, .bOver = false, .bAsks = false},
        {.What = "restart, points", .bRestart = true, .Points = 10, .bOver = false, .bAsks = true},
    };
    for (const Case& c : Cases)
    {
        GetPlayfield()->m_bGameOver = c.bOver;
        GetStats()->GetCurrentGame()->m_PointsScored = c.Points;
        CTavolinPauseMenu* pMenu = Open();
        (c.bRestart ? pMenu->m_pRestartRound : pMenu->m_pAbortGame)->Click();
        CJMessageBox* pBox = FrontBox();
        EXPECT_EQ(pBox != nullptr, c.bAsks) << c.What;
        // Asking and closing exclude each other: either the box is up and the menu waits, or the
        // menu is already on its way out.
        EXPECT_EQ(pMenu->IsCloseRequested(), !c.bAsks) << c.What;
        if (pBox)
        {
            // "Keep Playing" leaves the menu open.
            pBox->GetDefaultButton()->Click();
            // An update of zero seconds removes the answered box without letting time pass.
            m_pGame->GetScreenWindow()->Update(0.0f);
            EXPECT_EQ(FrontBox(), nullptr);
            EXPECT_FALSE(pMenu->IsCloseRequested()) << c.What;
        }
        pMenu->Destroy();
        // Runs an abort or restart that the click left in the queue before the new game starts, so
        // that it cannot hit the game of the next row.
        CCommandQueue::Instance().ExecuteAllNow();
        m_pGame->StartNewGame(1, 0);
    }
}

TEST_F(PauseMenuTest, EndGameRunsFromTheQueueAfterTheMenuAsked)
{
    // With no points there is no question, so the click goes straight to closing the menu and
    // queuing the end of the game.
    GetStats()->GetCurrentGame()->m_PointsScored = 0;
    CTavolinPauseMenu* pMenu = Open();
    pMenu->m_pAbortGame->Click();
    EXPECT_TRUE(pMenu->IsCloseRequested());
    EXPECT_FALSE(GetPlayfield()->m_bGameOver) << "nothing of the game happens inside the click";
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(dynamic_cast<CTavolinPauseMenu*>(m_pGame->GetScreenWindow()->GetFrontChild()), nullptr);
}

TEST_F(PauseMenuTest, PanelShowsTimeoutAndTheBestRingsOnlyForACompletedRoundWithRings)
{
    struct Case
    {
        u32 Highest, Rings;
        bool bRingLine;
    };
    // The best-rings text needs a completed round and at least one ring. A highest round of 0
    // already counts, since rounds are numbered from 0; kNoRoundCompleted marks a record without
    // any.
    const Case Cases[] = {
        {0, 0, false}, {0, 3, true}, {5, 0, false}, {CPlayerStatsForRoundSet::kNoRoundCompleted, 3, false}};
    for (const Case& c : Cases)
    {
        GetPlayfield()->m_RoundIndex = 0;
        CPlayerStatsForRoundSet* pRecord = GetStats()->GetCurrentRoundSetStats();
        pRecord->m_HighestRoundCompleted = c.Highest;
        // Clears the count left by the previous row; a row with 0 rings then leaves the record
        // empty instead of storing a zero.
        pRecord->m_MostRingFoundPerRound.FreeAll();
        if (c.Rings) pRecord->RecordRingsFound(0, c.Rings);
        CTavolinPauseMenu* pMenu = Open();
        CMegOVision* pPanel = GetMegOVision();
        ASSERT_GE(pPanel->GetNumLines(), 1u);
        EXPECT_STREQ(pPanel->GetLine(0).GetpChars(), "Timeout");
        EXPECT_TRUE(pPanel->IsBlinking());
        if (c.bRingLine)
        {
            ASSERT_GE(pPanel->GetNumLines(), 6u) << "four blank lines between";
            // The sentence is spread over several panel lines. Joining them with spaces finds "is
            // 3 rings." wherever the lines were broken.
            std::string All;
            for (u32 i = 5; i < pPanel->GetNumLines(); ++i)
                All += std::string(pPanel->GetLine(i).GetpChars()) + " ";
            EXPECT_NE(All.find("is " + std::to_string(c.Rings) + " rings."), std::string::npos) << All;
        }
        else
            EXPECT_EQ(pPanel->GetNumLines(), 1u);
        pMenu->Destroy();
        // The panel is not part of the menu, so it can still be read after the menu has been
        // destroyed.
        EXPECT_EQ(pPanel->GetNumLines(), 0u) << "the menu empties the panel when it goes";
    }
}
