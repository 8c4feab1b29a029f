// The player select and edit windows: the player column and "New Player", names as stored, the ship step, the
// tutorial reset, and saving a new player into "Stats.dat".
#include "frontend/NewGameMenu.h"
#include "frontend/PlayerEditWindow.h"
#include "frontend/PlayerSelectWindow.h"

#include "GameTestSupport.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/Sequence.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/Tutorial.h"
#include "program/Tavolin.h"
#include "object/ObjectArray.h"
#include "foundation/VirtualArray.h"
#include "records/Stats.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A list of plain names.
class CNameList : public CSimpleVirtualArray
{
public:
    // The strings are held by value, so tests can pass a braced list of temporaries.
    explicit CNameList(std::vector<std::string> Names) : m_Names(std::move(Names)) {}
    // The pointer points into m_Names and holds only while that vector is unchanged. Index is not
    // checked, so it must lie between 0 and GetNumItems() - 1.
    const char* GetItemName(int Index) override { return m_Names[static_cast<size_t>(Index)].c_str(); }
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return static_cast<unsigned>(m_Names.size()); }
    std::vector<std::string> m_Names;
};

// Each test works on the game's own screen window and global stats. Those stats begin with one
// profile, the guest, so every expected count here is one more than the players a test adds.
class PlayerWindowsTest : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        if (IsSkipped()) return;
    }
    CScreenWindow* Screen() { return m_pGame->GetScreenWindow(); }
    // Gives nullptr when the front child is of another type, so the same call serves to fetch a
    // window and to show that it is not in front.
    template <class T> T* Front() { return dynamic_cast<T*>(Screen()->GetFrontChild()); }
    // Numbering restarts at "Player 0" on each call, so repeated calls give equal names. Tests
    // that use this depend on counts and positions, not on the names.
    void AddPlayers(int Count)
    {
        for (int i = 0; i < Count; ++i)
        {
            CPlayerStats* pPlayer = JNEW CPlayerStats;
            pPlayer->SetPropertiesToDefaults();
            pPlayer->m_Name = CJString(("Player " + std::to_string(i)).c_str());
            GetStats()->AddPlayer(pPlayer);
        }
    }
    CPlayerSelectWindow* OpenSelect()
    {
        auto* pWindow = JNEW CPlayerSelectWindow(nullptr);
        Screen()->AddChildInFront(pWindow, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        return pWindow;
    }
};
} // namespace

TEST(PlayerNames, AreStoredWithoutControlCharactersAndAtMostFortyLong)
{
    // Blank and Stored are independent: three spaces count as blank yet are stored unchanged. A
    // null Stored means the expected text is worked out from Typed in the loop.
    struct Case
    {
        const char* Typed;
        bool Blank;
        const char* Stored;
    };
    // The limit counts characters, not bytes: 43 ASCII characters shrink to 40 bytes, while the 40
    // accented letters before the "Z" keep all their 80 bytes.
    const Case Cases[] = {
        {"", true, ""},
        {"   ", true, "   "},
        {"\t", true, ""},
        {" Ann ", false, " Ann "},
        {"A\tB\x7F", false, "AB"},
        {"0123456789012345678901234567890123456789XYZ", false, "0123456789012345678901234567890123456789"},
        // Forty characters of two bytes each are not cut inside a character.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9Z",
         false, nullptr},
    };
    for (const Case& c : Cases)
    {
        EXPECT_EQ(IsBlankPlayerName(CJString(c.Typed)), c.Blank) << c.Typed;
        // Copied into a std::string because the cleaned name is a temporary, and its character
        // pointer must not be used after this statement.
        const std::string Stored = CleanPlayerName(CJString(c.Typed)).GetpChars();
        if (c.Stored)
            EXPECT_EQ(Stored, c.Stored);
        else
            EXPECT_EQ(Stored, std::string(c.Typed, 80)) << "the 41st character dropped, no byte of a character cut";
    }
}

TEST(ShipStep, MakesAtMostOneTurnThroughTheSelectableShips)
{
    // Only indexes 1 and 3 are selectable. The upper-case folder at index 3 shows that the folder
    // match ignores case.
    CNameList Ships({"Player Ship/Default", "Player Ship/Selectable Player Ships/A", "Bricks/Red",
                     "Player Ship/SELECTABLE PLAYER SHIPS/B", "Fish"});
    struct Case
    {
        int From, Direction, To;
    };
    // The start need not be selectable itself, and both ends wrap. From 1 going back, the step
    // passes 0, wraps to 4 ("Fish") and stops at 3; from 4 going forward it wraps to 0 and stops
    // at 1.
    const Case Cases[] = {{0, 1, 1}, {1, 1, 3}, {3, 1, 1}, {1, -1, 3}, {3, -1, 1}, {4, 1, 1}, {2, -1, 1}};
    for (const Case& c : Cases)
        EXPECT_EQ(StepSelectableShip(&Ships, c.From, c.Direction), c.To) << c.From << " " << c.Direction;
    // With nothing to select, the search must end after one turn and give back the start. The bare
    // folder name at index 2 does not count as a ship.
    CNameList None({"Player Ship/Default", "Fish", "Selectable Player Ships"});
    for (int From : {0, 2})
        for (int Direction : {1, -1})
            EXPECT_EQ(StepSelectableShip(&None, From, Direction), From);
    // An empty list gives back the start unchanged, even though 5 is no valid index, so no item
    // may be read and no remainder by the count taken.
    CNameList Empty({});
    EXPECT_EQ(StepSelectableShip(&Empty, 5, 1), 5);
}

TEST_F(PlayerWindowsTest, FirstStartShowsTheGuestFocusedAndNewPlayer)
{
    CPlayerSelectWindow* pWindow = OpenSelect();
    ASSERT_EQ(pWindow->m_PlayerButtons.GetNumItems(), 1u);
    CJButton* pGuest = pWindow->m_PlayerButtons[0];
    EXPECT_STREQ(pGuest->GetTextChars(), g_AnonymousGuestText.GetpChars());
    EXPECT_EQ(pWindow->GetDefaultButton(), pGuest);
    EXPECT_TRUE(pGuest->HasFocus());
    EXPECT_TRUE(pWindow->m_pNewPlayer->IsEnabled());
    EXPECT_EQ(pWindow->GetCancelButton(), pWindow->GetCloseButton());
}

// A name too long for its button is shown from its start, cut at its end with "..." (never inside a letter's bytes);
// a name that fits is shown whole.
TEST_F(PlayerWindowsTest, ALongNameIsShownFromItsStartCutAtItsEndWithAnEllipsis)
{
    std::vector<std::string> Names = {"Bartholomew Maximilian Longfellow Third", "Ann"};
    // Accented letters of two bytes each where the cut falls, shifted by one byte from name to name.
    for (int Lead = 16; Lead < 22; ++Lead)
    {
        // Each name is 16 to 21 one-byte letters followed by ten two-byte ones. Even and odd leads
        // put the letter boundaries on different byte offsets, so a cut that counts bytes alone
        // would split a letter in some of the names.
        Names.push_back(std::string(static_cast<std::size_t>(Lead), 'x'));
        for (int i = 0; i < 10; ++i)
            Names.back() += "\xC3\xA9";
    }
    for (const std::string& Name : Names)
    {
        CPlayerStats* pPlayer = JNEW CPlayerStats;
        pPlayer->SetPropertiesToDefaults();
        pPlayer->m_Name = CJString(Name.c_str());
        GetStats()->AddPlayer(pPlayer);
    }
    CPlayerSelectWindow* pWindow = OpenSelect();
    // Button i belongs to profile i. The loop runs over the guest's button too, not just the names
    // added above.
    for (unsigned i = 0; i < pWindow->m_PlayerButtons.GetNumItems(); ++i)
    {
        CJButton* pButton = pWindow->m_PlayerButtons[i];
        const std::string Name = GetStats()->GetPlayer(i)->m_Name.GetpChars(), Shown = pButton->GetTextChars();
        CFont* pFont = pButton->GetFont();
        ASSERT_NE(pFont, nullptr);
        // The room for text is the button's width less the inset on both sides and two more
        // pixels. The same sum decides below whether a name had to be cut.
        EXPECT_LE(pFont->GetTextWidth(pButton->GetText()), pButton->GetWidth() - 2 * pButton->GetTextInset() - 2)
            << Shown;
        if (pFont->GetTextWidth(CJString(Name.c_str())) <= pButton->GetWidth() - 2 * pButton->GetTextInset() - 2)
        {
            EXPECT_EQ(Shown, Name);
            continue;
        }
        // Guards the subtraction below: the size is unsigned, so a text shorter than three bytes
        // would wrap round to a huge length.
        ASSERT_GT(Shown.size(), 3u);
        const std::string Kept = Shown.substr(0, Shown.size() - 3);
        EXPECT_EQ(Shown.substr(Kept.size()), "...") << Shown;
        EXPECT_EQ(Name.compare(0, Kept.size(), Kept), 0) << Shown << " is not the start of " << Name;
        // Without a lower bound, a needlessly short cut such as "B..." would pass the other
        // checks.
        EXPECT_GT(Kept.size(), 10u) << Shown;
        // Looks at the first byte left out. In UTF-8 the bytes that continue a letter have 10 as
        // their top bits: 0xA9 & 0xC0 is 0x80, which means a split letter, while a lead byte 0xC3
        // gives 0xC0.
        EXPECT_NE(static_cast<unsigned char>(Name[Kept.size()]) & 0xC0, 0x80u) << Shown << " cuts a letter";
    }
}

TEST_F(PlayerWindowsTest, NewPlayerIsOfferedUpToTwelveProfiles)
{
    // The additions pile up on the guest: 1 + 11 = 12 profiles still offer "New Player", and one
    // more makes 13 and disables it.
    for (const auto& [Added, Enabled] : {std::pair{11, true}, std::pair{1, false}})
    {
        AddPlayers(Added);
        CPlayerSelectWindow* pWindow = OpenSelect();
        EXPECT_EQ(pWindow->m_PlayerButtons.GetNumItems(), GetStats()->GetNumPlayers());
        EXPECT_EQ(pWindow->m_pNewPlayer->IsEnabled(), Enabled) << GetStats()->GetNumPlayers() << " profiles";
        pWindow->Destroy();
    }
}

TEST_F(PlayerWindowsTest, SavedNewPlayerStandsBeforeTheGuestAndInStatsDat)
{
    CPlayerSelectWindow* pSelect = OpenSelect();
    pSelect->m_pNewPlayer->Click();
    // An update with no time passing runs between the click and the look at which window is in
    // front.
    Screen()->Update(0.0f);
    auto* pEdit = Front<CPlayerEditWindow>();
    ASSERT_NE(pEdit, nullptr);
    // A new player has no tutorial history to reset, so the button is not created; code using this
    // pointer must allow for null.
    EXPECT_EQ(pEdit->m_pResetTutorial, nullptr);

    pEdit->m_pName->SetText(CJString("   "));
    pEdit->m_pSave->Click();
    EXPECT_NE(Front<CJMessageBox>(), nullptr) << "a blank name is refused";
    EXPECT_EQ(GetStats()->GetNumPlayers(), 1u);
    // The refusal leaves the edit window open, so once the box is gone the same window takes the
    // next name.
    Front<CJMessageBox>()->Destroy();

    // The tab is dropped but the leading space stays, which gives " Ann" both in memory and in the
    // file.
    pEdit->m_pName->SetText(CJString(" Ann\t"));
    pEdit->m_pSave->Click();
    Screen()->Update(0.0f);
    ASSERT_EQ(GetStats()->GetNumPlayers(), 2u);
    EXPECT_STREQ(GetStats()->GetPlayer(0)->m_Name.GetpChars(), " Ann");
    EXPECT_STREQ(GetStats()->GetPlayer(1)->m_Name.GetpChars(), g_AnonymousGuestText.GetpChars());

    auto* pAgain = Front<CPlayerSelectWindow>();
    ASSERT_NE(pAgain, nullptr) << "the player list comes back";
    ASSERT_EQ(pAgain->m_PlayerButtons.GetNumItems(), 2u);
    EXPECT_EQ(pAgain->GetDefaultButton(), pAgain->m_PlayerButtons[0]);

    // Reads into a separate object, so the check covers what the Save click wrote and not the
    // stats still in memory.
    CStats FromFile;
    ASSERT_TRUE(LoadStats(&FromFile));
    ASSERT_EQ(FromFile.GetNumPlayers(), 2u);
    EXPECT_STREQ(FromFile.GetPlayer(0)->m_Name.GetpChars(), " Ann");
}

TEST_F(PlayerWindowsTest, ResetTutorialDisablesItselfAndCancelKeepsTheReset)
{
    CPlayerStats* pPlayer = GetStats()->GetPlayer(0);
    // Something must have been displayed first, or the final check of the history would hold even
    // if the button did nothing.
    GetTutorialHistory(pPlayer)->RecordDisplayed(1);
    auto* pEdit = JNEW CPlayerEditWindow(nullptr, CJString("Edit"), pPlayer);
    Screen()->AddChildInFront(pEdit, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    ASSERT_NE(pEdit->m_pResetTutorial, nullptr);
    EXPECT_TRUE(pEdit->m_pResetTutorial->IsEnabled());
    // The reset acts on the player's history at the click and does not wait for Save, which is why
    // Cancel cannot bring it back.
    pEdit->m_pResetTutorial->Click();
    EXPECT_FALSE(pEdit->m_pResetTutorial->IsEnabled());
    pEdit->m_pCancel->Click();
    Screen()->Update(0.0f);
    EXPECT_EQ(Front<CPlayerEditWindow>(), nullptr);
    EXPECT_FALSE(GetTutorialHistory(pPlayer)->HasAnyBeenDisplayed());
    EXPECT_EQ(GetStats()->GetNumPlayers(), 1u) << "an existing player is never added again";
}

TEST_F(PlayerWindowsTest, PlayGameListsThePlayersAndAChoiceMovesOnFromTheList)
{
    AddMainMenuOptions();
    AddPlayers(1);
    m_pGame->ActivateMainMenu();
    ASSERT_NE(g_pMainMenu, nullptr);
    g_pMainMenu->GetPlayGameButton()->Click();
    auto* pSelect = Front<CPlayerSelectWindow>();
    ASSERT_NE(pSelect, nullptr);
    ASSERT_EQ(pSelect->m_PlayerButtons.GetNumItems(), 2u);
    EXPECT_EQ(pSelect->GetDefaultButton(), pSelect->m_PlayerButtons[0]) << "the current player";
    // The picture of a round without a thumbnail, for the new-game menu the choice opens.
    CFrame* pFolder = JNEW CFrame;
    pFolder->Create(8, 8, 16);
    g_FrameList.AddItem(pFolder, "Large Folder");
    // The current player is at index 0, so choosing button 1 makes the change of m_CurrentPlayer
    // visible.
    pSelect->m_PlayerButtons[1]->Click();
    EXPECT_EQ(GetStats()->m_CurrentPlayer, 1u);
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_NE(Front<CNewGameMenu>(), nullptr);
    EXPECT_EQ(Front<CPlayerSelectWindow>(), nullptr);
    Front<CNewGameMenu>()->Close();
    // Comparing with the earlier pointer shows that the list stayed alive behind the menu and was
    // not built anew.
    EXPECT_EQ(Front<CPlayerSelectWindow>(), pSelect) << "the menu goes back to the player choice";
    // The frame list is global, so the folder picture is taken out again before other tests run.
    g_FrameList.RemoveAll();
}

TEST_F(PlayerWindowsTest, PreviewFliesTheChosenShipAndTheArrowsStepThroughTheSelectableOnes)
{
    for (const char* Name : {"Player Ship/Selectable Player Ships/A", "Player Ship/Selectable Player Ships/B"})
    {
        CSequence* pSequence = JNEW CSequence;
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(4, 4, 16);
        pSequence->AddFrame(pFrame, false, true);
        g_SequenceList.AddItem(pSequence, Name);
    }
    // Find returns the given -1 when the name is missing, which the asserts below catch before the
    // value is used as an index.
    const int A = g_SequenceList.Find("Player Ship/Selectable Player Ships/A", -1);
    const int B = g_SequenceList.Find("Player Ship/Selectable Player Ships/B", -1);
    ASSERT_GE(A, 0);
    ASSERT_GE(B, 0);
    auto* pEdit = JNEW CPlayerEditWindow(nullptr, CJString("New Player"), nullptr);
    Screen()->AddChildInFront(pEdit, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    // The ship's body is the sequence of the preview sprite's first layer. It is read afresh on
    // each call, so it follows every arrow click.
    auto Body = [pEdit]() {
        auto* pSprite = static_cast<CLayeredSprite*>(pEdit->m_pShipPreview->GetSprite());
        return pSprite->GetLayer(0)->m_pSequence;
    };
    // The test does not rely on the order in which the list keeps its items: the lower index is
    // the ship expected first, whichever name it has.
    const int First = std::min(A, B), Second = std::max(A, B);
    EXPECT_EQ(pEdit->m_ShipArt, First) << "a new player starts at the first selectable ship";
    EXPECT_EQ(Body(), g_SequenceList.GetItem(First));
    pEdit->m_pNextShip->Click();
    EXPECT_EQ(pEdit->m_ShipArt, Second);
    EXPECT_EQ(Body(), g_SequenceList.GetItem(Second));
    // With two ships, the second step forward wraps to the first, and the step back from there
    // wraps to the second.
    pEdit->m_pNextShip->Click();
    EXPECT_EQ(pEdit->m_ShipArt, First);
    pEdit->m_pPreviousShip->Click();
    EXPECT_EQ(pEdit->m_ShipArt, Second);
    pEdit->Destroy();
}
