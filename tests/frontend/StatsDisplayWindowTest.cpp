// The statistics window: its tabs, the players page (rows, edit, delete, the guest refused) and the high-score pages
// (sorting, the selected game and the message), opened from a menu and at the end of a game.
#include "frontend/StatsDisplayWindow.h"

#include "GameTestSupport.h"
#include "frames/Frame.h"
#include "frontend/PlayerEditWindow.h"
#include "frontend/TavolinMainMenu.h"
#include "program/Tavolin.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JHeader.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JTabControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Fixture that opens the statistics window over a running game and reads its pages directly. Page
// indexes follow the tabs: 0 is the players page, 1 lists the high scores of all difficulties, and
// 2 to 5 hold one difficulty each.
class StatsWindowTest : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so any setup added
        // below has to stay behind this check.
        if (IsSkipped()) return;
    }
    CScreenWindow* Screen() { return m_pGame->GetScreenWindow(); }
    // Null means that the front child is missing or of another type. It does not prove that no T
    // exists further back.
    template <class T> T* Front() { return dynamic_cast<T*>(Screen()->GetFrontChild()); }
    // Players "A" and "B" before the guest; B is current.
    void AddPlayers(std::initializer_list<const char*> Names)
    {
        for (const char* Name : Names)
        {
            CPlayerStats* pPlayer = JNEW CPlayerStats;
            pPlayer->SetPropertiesToDefaults();
            pPlayer->m_Name = CJString(Name);
            GetStats()->AddPlayer(pPlayer);
        }
    }
    // Player is an index into the statistics, where the guest follows the added players: after
    // AddPlayers({"Ann"}), 0 is Ann and 1 is the guest. The returned pointer lets a test name this
    // very game as the one to select.
    CGameStats* AddGame(unsigned Player, u32 Points, u32 Difficulty)
    {
        CGameStats* pGame = JNEW CGameStats;
        pGame->SetPropertiesToDefaults();
        pGame->m_PointsScored = Points;
        pGame->m_LevelOfDifficulty = Difficulty;
        GetStats()->GetPlayer(Player)->GetStatsForRoundSet()->m_AllGamesPlayed.Add(pGame);
        return pGame;
    }
    // The defaults stand for opening from a menu: no difficulty, no game to select and no message.
    CStatsDisplayWindow* Open(int Difficulty = -1, CGameStats* pGame = nullptr, const CJString* pMessage = nullptr)
    {
        return dynamic_cast<CStatsDisplayWindow*>(OpenStatsDisplayWindow(Screen(), Difficulty, pGame, pMessage));
    }
    static CPlayerListWindow* Players(CStatsDisplayWindow* pWindow)
    {
        return dynamic_cast<CPlayerListWindow*>(FindPage(pWindow, 0));
    }
    static CJWindow* FindPage(CStatsDisplayWindow* pWindow, int Index) { return pWindow->m_pPages[Index]; }
    // The rows as shown, top to bottom.
    static std::vector<std::string> Shown(CStatsListWindow* pPage)
    {
        std::vector<std::string> Rows;
        // r is a position on screen, and GetRowNode turns it into an item index in m_pRows.
        // Reading m_pRows in its own order would miss the effect of sorting.
        for (unsigned r = 0; r < pPage->m_pList->GetNumRows(); ++r)
            Rows.push_back(
                pPage->m_pRows->GetItemName(static_cast<int>(pPage->m_pList->GetRowNode(static_cast<int>(r)))));
        return Rows;
    }
    // Selects the shown row whose text starts with Name.
    static void SelectRowOf(CStatsListWindow* pPage, const std::string& Name)
    {
        // Selection takes the item index in m_pRows, not the position on screen, so this works
        // under any sort order. The tab added to Name makes the whole first column match: "Ann"
        // does not pick "Anna". Without a match the selection stays as it was.
        for (unsigned i = 0; i < pPage->m_pRows->GetNumItems(); ++i)
            if (std::string(pPage->m_pRows->GetItemName(static_cast<int>(i))).rfind(Name + "\t", 0) == 0)
                pPage->m_pList->SetSelection(static_cast<intptr_t>(i), 1);
    }
};
} // namespace

TEST(HighScoreColumns, CompareNamesWithoutCaseDifficultiesInOrderAndOtherColumnsAsNumbers)
{
    struct Case
    {
        int Column;
        const char* A;
        const char* B;
        int Sign;
    };
    // The number columns hold pairs that text comparison would order the other way: "9" sorts
    // after "10" as text, and "10203" before "959".
    const Case Cases[] = {
        {0, "ann", "ANN", 0},   {0, "Bob", "ann", 1},       {2, "Easy", "Normal", -1}, {2, "Insane", "Hard", 1},
        {2, "Hard", "Easy", 1}, {2, "Normal", "Normal", 0}, {1, "9", "10", -1},        {3, "10203", "959", 1},
    };
    for (const Case& c : Cases)
    {
        const int Result = CompareHighScoreColumn(c.Column, c.A, c.B);
        // Only the sign counts, so the result is reduced to -1, 0 or 1. A comparison that returns
        // 7 gives 1 - 0 = 1.
        EXPECT_EQ((Result > 0) - (Result < 0), c.Sign) << c.Column << " " << c.A << " " << c.B;
    }
}

TEST_F(StatsWindowTest, FromAMenuThePlayersTabShowsWithoutSelectionAndTheTopMovesTo60)
{
    CStatsDisplayWindow* pWindow = Open();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(Front<CStatsDisplayWindow>(), pWindow);
    std::vector<std::string> Tabs;
    for (int i = 0; i < 6; ++i)
        Tabs.push_back(FindPage(pWindow, i)->GetTextChars());
    EXPECT_EQ(Tabs, (std::vector<std::string>{"Players", "High Scores", "Easy", "Normal", "Hard", "Insane"}));
    EXPECT_EQ(pWindow->m_pTabs->GetCurrentPage(), 0u);
    EXPECT_EQ(Players(pWindow)->m_pList->GetSelectedItem(), -1);
    // The cast is unchecked and relies on pages 1 to 5 being high-score pages.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(static_cast<CHighScoreListWindow*>(FindPage(pWindow, i))->m_pMessage, nullptr);
    EXPECT_EQ(pWindow->GetDefaultButton(), pWindow->m_pClose);
    EXPECT_EQ(pWindow->GetCancelButton(), pWindow->m_pClose);
    Screen()->Draw(&m_Target);
    // Read only after a draw, so the expectation covers the window as drawn and not as it was just
    // after opening.
    EXPECT_EQ(pWindow->GetRect().top, 60);
}

TEST_F(StatsWindowTest, PlayerRowsShowCareerFiguresAndRingsCountAtMostFivePerRound)
{
    AddPlayers({"Ann"});
    CPlayerStatsForRoundSet* pRecord = GetStats()->GetPlayer(0)->GetStatsForRoundSet();
    // Rounds 0, 1 and 2 get 7, 5 and 3 rings. With at most five counted per round, the row shows 5
    // + 5 + 3 = 13.
    pRecord->RecordRingsFound(0, 7);
    pRecord->RecordRingsFound(1, 5);
    pRecord->RecordRingsFound(2, 3);
    pRecord->m_CareerTotals.m_GamesFinished = 2;
    pRecord->m_CareerTotals.m_TimePlayed = 3723.0f;
    // Rounds are stored from zero and shown from one: 11 appears as 12, and the guest's untouched
    // 0 as 1.
    pRecord->m_CareerBest.m_RoundReached = 11;
    pRecord->m_CareerBest.m_PointsScored = 1234567;
    CPlayerListWindow* pPage = Players(Open());
    ASSERT_NE(pPage, nullptr);
    CJString Time, Zero;
    // The expected times come from FormatTime itself, so the test does not depend on how a time is
    // written.
    Time.FormatTime(3723.0f);
    Zero.FormatTime(0.0f);
    const std::string Guest = g_AnonymousGuestText.GetpChars();
    EXPECT_EQ(Shown(pPage),
              (std::vector<std::string>{"Ann\t2\t" + std::string(Time.GetpChars()) + "\t12\t13\t1,234,567",
                                        Guest + "\t0\t" + Zero.GetpChars() + "\t1\t0\t0"}));
}

TEST_F(StatsWindowTest, TheGuestCanBeNeitherEditedNorDeleted)
{
    AddPlayers({"Ann"});
    CPlayerListWindow* pPage = Players(Open());
    CJWindow* pStats = Screen()->GetFrontChild();
    for (CJButton* pButton : {pPage->m_pEditPlayer, pPage->m_pDeletePlayer})
    {
        // Item -1 clears the selection, so each button is first tried with no player chosen and
        // then with the guest.
        pPage->m_pList->SetSelection(-1, 1);
        pButton->Click();
        EXPECT_EQ(Screen()->GetFrontChild(), pStats) << "nothing selected";
        SelectRowOf(pPage, g_AnonymousGuestText.GetpChars());
        ASSERT_EQ(pPage->GetSelectedPlayer(), 1);
        pButton->Click();
        EXPECT_EQ(Screen()->GetFrontChild(), pStats) << "the guest";
    }
    pPage->OnChildNotify(pPage->m_pList, 0); // the guest's row activated
    EXPECT_EQ(Screen()->GetFrontChild(), pStats);
    // Called directly, without button or confirmation, while the guest is still selected from the
    // loop. The refusal therefore has to hold inside this method too.
    pPage->DeleteSelectedPlayer();
    EXPECT_EQ(GetStats()->GetNumPlayers(), 2u);

    SelectRowOf(pPage, "Ann");
    pPage->m_pEditPlayer->Click();
    auto* pEdit = Front<CPlayerEditWindow>();
    ASSERT_NE(pEdit, nullptr);
    // The edit window works on the stored record itself, so a saved name is already in the
    // statistics when the list is rebuilt.
    EXPECT_EQ(pEdit->m_pPlayer, GetStats()->GetPlayer(0));
    EXPECT_TRUE(pEdit->IsModal());
    pEdit->m_pName->SetText(CJString("Anna"));
    pEdit->m_pSave->Click();
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(Front<CStatsDisplayWindow>(), pStats);
    EXPECT_EQ(Shown(pPage).front().substr(0, 5), "Anna\t") << "the list is rebuilt when the page has the focus again";
}

TEST_F(StatsWindowTest, DeletingTheCurrentPlayerWaitsForTheConfirmationToCloseAndLeavesAValidCurrentPlayer)
{
    AddPlayers({"Ann", "Bob"}); // Ann, Bob, guest; Bob current
    ASSERT_EQ(GetStats()->m_CurrentPlayer, 1u);
    CPlayerListWindow* pPage = Players(Open());
    SelectRowOf(pPage, "Bob");

    // Cancelled: nothing is deleted.
    pPage->m_pDeletePlayer->Click();
    auto* pBox = Front<CJMessageBox>();
    ASSERT_NE(pBox, nullptr);
    // The default button of the box is the one that cancels, so confirming by default deletes
    // nobody.
    pBox->GetDefaultButton()->Click();
    m_pGame->Update(1.0f / 60.0f);
    // Two updates, as many as the confirmed deletion below is given, so a deletion that came late
    // would show up here as well.
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(Front<CJMessageBox>(), nullptr);
    EXPECT_EQ(GetStats()->GetNumPlayers(), 3u);

    pPage->m_pDeletePlayer->Click();
    pBox = Front<CJMessageBox>();
    ASSERT_NE(pBox, nullptr);
    CJButton* pDelete = nullptr;
    // The delete button is found by its caption among the children of the box; a changed caption
    // leaves pDelete null and stops the test at the assertion.
    for (CJWindow* pChild = pBox->GetFrontChild(); pChild; pChild = pChild->GetNextSibling())
        if (std::string(pChild->GetTextChars()) == "Delete Player") pDelete = dynamic_cast<CJButton*>(pChild);
    ASSERT_NE(pDelete, nullptr);
    pDelete->Click();
    EXPECT_EQ(GetStats()->GetNumPlayers(), 3u) << "nothing is deleted while the box is there";
    // The first update takes the box away; by the end of the second the player is gone.
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(Front<CJMessageBox>(), nullptr);
    m_pGame->Update(1.0f / 60.0f);
    ASSERT_EQ(GetStats()->GetNumPlayers(), 2u);
    EXPECT_STREQ(GetStats()->GetPlayer(0)->m_Name.GetpChars(), "Ann");
    // Bob was current at index 1 of three. Only the validity of the new index is required, not
    // which of the two remaining players it names.
    EXPECT_LT(GetStats()->m_CurrentPlayer, GetStats()->GetNumPlayers());
    ASSERT_EQ(Shown(pPage).size(), 2u) << "the rows follow the deletion";
    EXPECT_EQ(Shown(pPage)[0].substr(0, 4), "Ann\t");
}

TEST_F(StatsWindowTest, AtTheEndOfAHardGameItsTabRowAndMessageShow)
{
    AddPlayers({"Ann"});
    AddGame(0, 900, 2);
    CGameStats* pNew = AddGame(0, 1500, 2);
    AddGame(1, 1200, 3);
    AddGame(1, 50, 0);
    const CJString Message("You rank 1.");
    CStatsDisplayWindow* pWindow = Open(2, pNew, &Message);
    // Difficulty 2 opens tab 4, because two general tabs come before the four difficulties.
    EXPECT_EQ(pWindow->m_pTabs->GetCurrentPage(), 4u);
    auto* pHard = static_cast<CHighScoreListWindow*>(FindPage(pWindow, 4));
    auto* pAll = static_cast<CHighScoreListWindow*>(FindPage(pWindow, 1));
    ASSERT_EQ(Shown(pHard).size(), 2u);
    EXPECT_EQ(Shown(pHard)[0].substr(0, 10), "Ann\t1,500\t") << "highest score first";
    // The selected item is looked up in m_pRows and compared by text with the top row, which is
    // the new game with 1,500 points.
    EXPECT_EQ(pHard->m_pRows->GetItemName(static_cast<int>(pHard->m_pList->GetSelectedItem())), Shown(pHard)[0]);
    ASSERT_NE(pHard->m_pMessage, nullptr);
    EXPECT_STREQ(pHard->m_pMessage->GetTextChars(), "You rank 1.");
    // Selection and message belong to the page of the game's difficulty alone; the page of all
    // scores lists the game but marks nothing.
    EXPECT_EQ(pAll->m_pList->GetSelectedItem(), -1);
    EXPECT_EQ(pAll->m_pMessage, nullptr);
    EXPECT_EQ(Shown(pAll).size(), 4u);

    // Sorting by "Difficulty" orders the names by difficulty, not by letter.
    pAll->m_pHeader->m_SortColumn = 2;
    pAll->m_pHeader->SetColumnSortDescending(2, 0);
    // Column and direction are set in the header beforehand, so that Sort finds them.
    pAll->m_pList->Sort();
    std::vector<std::string> Difficulties;
    for (const std::string& Row : Shown(pAll))
    {
        // Cuts out the third field. In "Ann\t1,500\tHard\t" the tabs are at 3, 9 and 14, so a is
        // 10 and the length 14 - 10 = 4, which gives "Hard".
        const size_t a = Row.find('\t', Row.find('\t') + 1) + 1;
        Difficulties.push_back(Row.substr(a, Row.find('\t', a) - a));
    }
    EXPECT_EQ(Difficulties, (std::vector<std::string>{"Easy", "Hard", "Hard", "Insane"}));
}

TEST_F(StatsWindowTest, ClosingTellsTheGameOnceTheWindowIsGone)
{
    AddMainMenuOptions();
    // Starting from idle, with the menu options in place, lets the test tell the later return to
    // the main menu from a game that was there all along.
    m_pGame->SetIdleState();
    CStatsDisplayWindow* pWindow = Open();
    pWindow->m_pClose->Click();
    EXPECT_EQ(Front<CStatsDisplayWindow>(), pWindow) << "not inside its own handler";
    EXPECT_TRUE(m_pGame->IsIdle());
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(Front<CStatsDisplayWindow>(), nullptr);
    // Closing takes two steps: the first update removes the window, and after the second the game
    // is in the main menu.
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_pGame->IsInMainMenu()) << "the game returns to the main menu after a game's results";
}
