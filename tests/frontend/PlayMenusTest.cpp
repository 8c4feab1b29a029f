// The menus between choosing a player and playing: which menu opens, the new-game menu's check points with their
// padlocks and ring markers, the round choice of a finished group, and the resume menu.
#include "frontend/NewGameMenu.h"
#include "frontend/PlayMenus.h"
#include "frontend/ResumeMenu.h"
#include "frontend/RoundChoiceMenu.h"

#include "GameTestSupport.h"
#include "editors/WindowedBrowsableImage.h"
#include "files/File.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/Sequence.h"
#include "frontend/PlayerEditWindow.h"
#include "frontend/PlayerSelectWindow.h"
#include "frontend/SelectRoundSetMenu.h"
#include "frontend/TavolinMainMenu.h"
#include "game/GameClock.h"
#include "program/GameMain.h"
#include "program/Tavolin.h"
#include "rounds/RoundSet.h"
#include "records/Stats.h"
#include "shell/GameBase.h"
#include "shell/MouseState.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"
#include "support/ChildProcess.h"
#include "support/PlatformEvents.h"
#include "support/ShownWindows.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Checks the menus that lead from choosing a player to playing, in two ways. PlayMenusTest opens
// single menus in a test game whose play starter only records the difficulty and round asked for,
// so s_Starts shows what would have been played. PlayMenusWayBack instead runs this program a
// second time as the real game, where CMenuWalker pushes mouse and key events between main-loop
// turns and prints one line for each finished order. The parent test reads that output until the
// closing line appears, then looks for each order by its name, so the printed texts and the
// searched texts must stay the same.
struct SStart
{
    int Difficulty; // -1: the suspended game continued
    int Round;
    // Lets gtest compare whole lists of starts with ==.
    bool operator==(const SStart&) const = default;
};
// A global, because the play starter consists of plain functions that carry no pointer to the
// test. SetUp empties it, and tests that loop empty it again where needed.
std::vector<SStart> s_Starts;
void RecordStart(int Difficulty, int Round)
{
    s_Starts.push_back({Difficulty, Round});
}
// A resumed game chooses neither difficulty nor round, so both are noted as -1, which no new game
// uses.
void RecordResume()
{
    s_Starts.push_back({-1, -1});
}
// SetPlayStarter is given its address, so it has to live as long as the tests run.
const SPlayStarter kRecorder = {RecordStart, RecordResume};

// Gives every test 25 rounds, the pictures that the menus look up by name, and the recording play
// starter. The test rounds are owned here and not by the round set.
class PlayMenusTest : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        if (IsSkipped()) return;
        // Registers a sequence of one 4 by 4 frame under each name. The pixels are zeroed so that
        // their content is known.
        for (const char* Name : {"Locked Checkpoint", "Coin"})
        {
            CSequence* pSequence = JNEW CSequence;
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(4, 4, 16);
            pFrame->FillWithByte(0);
            pSequence->AddFrame(pFrame, false, true);
            g_SequenceList.AddItem(pSequence, Name);
        }
        // The picture of a round without a thumbnail.
        CFrame* pFolder = JNEW CFrame;
        pFolder->Create(8, 8, 16);
        g_FrameList.AddItem(pFolder, "Large Folder");
        s_Starts.clear();
        SetPlayStarter(&kRecorder);
        // 25 rounds make three groups: indexes 0 to 9, 10 to 19, and a short last one from 20 to
        // 24.
        UseRounds(25);
    }
    void TearDown() override
    {
        // The recorder is taken out first, so that nothing during the rest of the clean-up, or in
        // a later test, is recorded here.
        SetPlayStarter(nullptr);
        GameObjectTest::TearDown();
        // Last, after the base has taken down its objects, since those may still point to the
        // rounds.
        DeleteLayouts();
    }
    // The current set becomes Count test rounds.
    void UseRounds(unsigned Count)
    {
        // The set's array holds bare pointers to rounds that m_Layouts owns. It is emptied before
        // they are deleted, so it does not keep pointers to freed rounds.
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        DeleteLayouts();
        for (unsigned i = 0; i < Count; ++i)
        {
            m_Layouts.push_back(JNEW CTestLayout);
            GetRoundSetOfLayouts()->m_Rounds.Add(m_Layouts.back());
        }
    }
    // Clearing the list makes a second call harmless, which matters because both UseRounds and
    // TearDown come here.
    void DeleteLayouts()
    {
        for (CTestLayout* p : m_Layouts)
            delete p;
        m_Layouts.clear();
    }
    CScreenWindow* Screen() { return m_pGame->GetScreenWindow(); }
    // Null when the front window is of another kind or when there is none, as dynamic_cast passes
    // a null pointer through.
    template <class T> T* Front() { return dynamic_cast<T*>(Screen()->GetFrontChild()); }
    CPlayerStatsForRoundSet* Record() { return GetStats()->GetCurrentRoundSetStats(); }
    // A menu standing where the player select window would, with pMenu opened from it.
    template <class T> T* Open(T* pMenu)
    {
        // Each call makes a new parent menu and overwrites m_pFrom. A test that opens menus in a
        // loop must therefore close both the menu and m_pFrom, unless a start has already removed
        // them.
        m_pFrom = JNEW CMenuWindow(nullptr, "From");
        Screen()->AddChildInFront(m_pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        m_pFrom->OpenSubMenu(pMenu, true);
        return pMenu;
    }
    // Keeps the order of the button array, so a comparison also checks in which order the buttons
    // were made.
    static std::vector<std::string> Captions(const CArrayPOD<CJButton*>& Buttons)
    {
        std::vector<std::string> Out;
        for (unsigned i = 0; i < Buttons.GetNumItems(); ++i)
            Out.push_back(Buttons[i]->GetTextChars());
        return Out;
    }
    // The picture windows on a button: the padlock is centred, ring markers sit at the bottom left.
    static std::vector<CWindowedBrowsableImage*> Markers(CJButton* pButton)
    {
        // Looks at the button's direct children from front to back and keeps those that are
        // pictures, whatever they mean.
        std::vector<CWindowedBrowsableImage*> Out;
        for (CJWindow* p = pButton->GetFrontChild(); p; p = p->GetNextSibling())
            if (auto* pImage = dynamic_cast<CWindowedBrowsableImage*>(p)) Out.push_back(pImage);
        return Out;
    }
    // A padlock has no tool tip and a ring marker has one; this is the sole difference the tests
    // use to tell them apart.
    static bool HasPadlock(CJButton* pButton)
    {
        for (CWindowedBrowsableImage* p : Markers(pButton))
            if (p->GetToolTipText().IsEmpty()) return true;
        return false;
    }
    // The first picture with a tool tip, or null when the group has no ring marker.
    static CWindowedBrowsableImage* RingMarker(CJButton* pButton)
    {
        for (CWindowedBrowsableImage* p : Markers(pButton))
            if (!p->GetToolTipText().IsEmpty()) return p;
        return nullptr;
    }

    // The menu that the tested one was opened from: it is hidden meanwhile and comes back when the
    // tested one closes.
    CMenuWindow* m_pFrom = nullptr;
    // Owns the test rounds; the round set merely points to them.
    std::vector<CTestLayout*> m_Layouts;
};
} // namespace

TEST_F(PlayMenusTest, CheckPointsGroupTenRoundsFourToARow)
{
    struct Case
    {
        unsigned Rounds;
        std::vector<std::string> Captions;
    };
    // Each button carries the number of its group's first round, counted from 1. 41 rounds give a
    // fifth group holding round 41 alone, and an empty set gives no button.
    const Case Cases[] = {{25, {"1", "11", "21"}}, {10, {"1"}}, {41, {"1", "11", "21", "31", "41"}}, {0, {}}};
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(c.Rounds);
        UseRounds(c.Rounds);
        CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
        EXPECT_EQ(Captions(pMenu->m_CheckPointButtons), c.Captions);
        if (c.Rounds == 41)
        {
            // With four buttons to a row, index 3 ends the first row and index 4 starts the second
            // under index 0.
            const CArrayPOD<CJButton*>& B = pMenu->m_CheckPointButtons;
            EXPECT_EQ(B[3]->GetRect().top, B[0]->GetRect().top);
            EXPECT_GT(B[3]->GetRect().left, B[2]->GetRect().left);
            EXPECT_EQ(B[4]->GetRect().left, B[0]->GetRect().left) << "the fifth starts a row below the first";
            // The same as top >= bottom of the row above: rows may touch but must not overlap.
            EXPECT_GT(B[4]->GetRect().top, B[0]->GetRect().bottom - 1);
        }
        // Return presses the default button: an empty set starts nothing.
        pMenu->OnKeyDown(13);
        // A new record plays difficulty 1 from round index 0. With no rounds Return must start
        // nothing.
        EXPECT_EQ(s_Starts, (c.Rounds ? std::vector<SStart>{{1, 0}} : std::vector<SStart>{}));
        // Nothing was started, so the menus are still standing and have to be closed by hand
        // before the next case.
        if (!c.Rounds)
        {
            pMenu->Close();
            m_pFrom->Close();
        }
        EXPECT_EQ(Screen()->GetFrontChild(), nullptr) << "the menus went with the start";
        s_Starts.clear();
    }
}

TEST_F(PlayMenusTest, LockedCheckPointsCarryThePadlockAndRefuseUntilTheRoundBeforeIsDone)
{
    CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
    const CArrayPOD<CJButton*>& B = pMenu->m_CheckPointButtons;
    // Without any completed round the first check point alone is open.
    EXPECT_FALSE(HasPadlock(B[0]));
    EXPECT_TRUE(HasPadlock(B[1]));
    EXPECT_TRUE(HasPadlock(B[2]));
    // The padlock lies whole in the middle of its button's picture.
    for (CWindowedBrowsableImage* pLock : Markers(B[1]))
    {
        // Skips a ring marker, which sits in the corner and not in the middle.
        if (!pLock->GetToolTipText().IsEmpty()) continue;
        const CRect& Lock = pLock->GetRect();
        EXPECT_GE(Lock.left, 0);
        EXPECT_GE(Lock.top, 0);
        EXPECT_LE(Lock.right, B[1]->GetWidth());
        EXPECT_LE(Lock.bottom, B[1]->GetHeight());
        // A child's rectangle is relative to its button, so the middle is compared with half the
        // button's size. Halving whole numbers on both sides can differ by one pixel.
        EXPECT_NEAR(Lock.left + Lock.Width() / 2, B[1]->GetWidth() / 2, 1);
        EXPECT_NEAR(Lock.top + Lock.Height() / 2, B[1]->GetHeight() / 2, 1);
    }
    pMenu->OnChildNotify(B[1], 0);
    auto* pBox = Front<CJMessageBox>();
    ASSERT_NE(pBox, nullptr);
    EXPECT_STREQ(pBox->GetTextChars(), "Round not enabled yet");
    EXPECT_TRUE(s_Starts.empty());
    // A refused check point must not be remembered as the last one selected.
    EXPECT_EQ(Record()->m_LastSelectedCheckPoint, 0u);
    pBox->Destroy();
    pMenu->Close();

    // Index 9 is the tenth round, the last of the first group. It opens check point 1, while check
    // point 2 would need index 19.
    Record()->SetRoundCompleted(9);
    // A new menu is opened to show the changed record; the earlier one was closed above.
    pMenu = JNEW CNewGameMenu(nullptr);
    m_pFrom->OpenSubMenu(pMenu, true);
    EXPECT_FALSE(HasPadlock(pMenu->m_CheckPointButtons[1]));
    EXPECT_TRUE(HasPadlock(pMenu->m_CheckPointButtons[2]));
    pMenu->OnChildNotify(pMenu->m_CheckPointButtons[1], 0);
    // Check point 1 starts at round index 1 * 10 = 10.
    EXPECT_EQ(s_Starts, (std::vector<SStart>{{1, 10}}));
    EXPECT_EQ(Record()->m_LastSelectedCheckPoint, 1u);
    EXPECT_EQ(Screen()->GetFrontChild(), nullptr) << "the menus are gone once play starts";
}

TEST_F(PlayMenusTest, AFinishedGroupOffersEachOfItsRounds)
{
    // Index 24 is the last of the 25 rounds, so the groups count as finished, and a click on a
    // check point offers its rounds instead of starting the first one.
    Record()->SetRoundCompleted(24);
    GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = 2;
    CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
    pMenu->OnChildNotify(pMenu->m_CheckPointButtons[2], 0);
    auto* pChoice = Front<CSelectRoundInGroupMenu>();
    ASSERT_NE(pChoice, nullptr);
    // The last group holds indexes 20 to 24, so it offers five rounds and not ten.
    EXPECT_EQ(Captions(pChoice->m_RoundButtons), (std::vector<std::string>{"21", "22", "23", "24", "25"}));
    pChoice->Close();

    pMenu->OnChildNotify(pMenu->m_CheckPointButtons[1], 0);
    pChoice = Front<CSelectRoundInGroupMenu>();
    ASSERT_NE(pChoice, nullptr);
    ASSERT_EQ(pChoice->m_RoundButtons.GetNumItems(), 10u);
    // While the round choice is open it takes over the tool tips; the second ShowToolTip below
    // checks that the screen gets them back.
    Screen()->ShowToolTip(1, pChoice->m_RoundButtons[0], "tip", -1, -1);
    EXPECT_STREQ(pChoice->m_pToolTipLine->GetTextChars(), "tip") << "tips show in the menu's own line";
    // Button 4 of the group starting at index 10 is round index 14. The click also closes the
    // menus, so pChoice is not used after it.
    pChoice->m_RoundButtons[4]->Click();
    Screen()->ShowToolTip(1, Screen(), "after", -1, -1);
    EXPECT_STREQ(Screen()->GetToolTipText().GetpChars(), "after") << "pop-ups again once the menu is gone";
    EXPECT_EQ(s_Starts, (std::vector<SStart>{{2, 14}}));
    EXPECT_EQ(Record()->m_LastSelectedStartingRound, 14u);
    EXPECT_EQ(Screen()->GetFrontChild(), nullptr);
}

TEST_F(PlayMenusTest, RoundChoiceOfARangeTheSetDoesNotHoldOffersNothing)
{
    // First and last are round indexes, both included. With 25 rounds, 20 to 29 is cut to 20 to 24
    // and gives 5 buttons; 30 to 39 lies wholly outside and gives none, as does any range of an
    // empty set.
    for (const auto& [Rounds, First, Last, Count] :
         {std::tuple{25u, 20u, 29u, 5u}, std::tuple{25u, 30u, 39u, 0u}, std::tuple{0u, 0u, 9u, 0u}})
    {
        UseRounds(Rounds);
        auto* pChoice = Open(JNEW CSelectRoundInGroupMenu(nullptr, First, Last));
        EXPECT_EQ(pChoice->m_RoundButtons.GetNumItems(), Count) << Rounds << " " << First;
        pChoice->Close();
        m_pFrom->Close();
    }
}

TEST_F(PlayMenusTest, RingMarkersSumTheBestCountsOfTheGroup)
{
    // 23 rounds leave indexes 20 to 22 in the last group, whose best counts 2 and 3 add up to the
    // 5 in its tip.
    UseRounds(23);
    Record()->RecordRingsFound(20, 2);
    Record()->RecordRingsFound(22, 3);
    // Every ring of rounds 1 to 9; round 0 is made without rings.
    m_Layouts[0]->m_Notes[0] = "no rings in the first round";
    for (u32 r = 1; r < 10; ++r)
        Record()->RecordRingsFound(r, 5);
    // A single ring in the second group checks the singular "ring" in the tip.
    Record()->RecordRingsFound(10, 1);
    CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
    const CArrayPOD<CJButton*>& B = pMenu->m_CheckPointButtons;
    struct Case
    {
        unsigned CheckPoint;
        const char* Tip;
        float Opacity;
    };
    // A group with all its rings collected shows its marker at full strength; a partly collected
    // one shows it at 0.3.
    const Case Cases[] = {{0, "Every ring in this round group was collected", 1.f},
                          {1, "Only 1 ring collected", 0.3f},
                          {2, "Only 5 rings collected", 0.3f}};
    for (const Case& c : Cases)
    {
        CWindowedBrowsableImage* pMarker = RingMarker(B[c.CheckPoint]);
        ASSERT_NE(pMarker, nullptr) << c.CheckPoint;
        EXPECT_STREQ(pMarker->GetToolTipText().GetpChars(), c.Tip);
        EXPECT_FLOAT_EQ(pMarker->GetOpacity(), c.Opacity);
    }
    pMenu->Close();
    // With the record emptied, a new menu must leave the marker out instead of showing a count of
    // zero.
    Record()->m_MostRingFoundPerRound.FreeAll();
    pMenu = JNEW CNewGameMenu(nullptr);
    m_pFrom->OpenSubMenu(pMenu, true);
    EXPECT_EQ(RingMarker(pMenu->m_CheckPointButtons[0]), nullptr) << "no rings, no marker";
}

// A set name too long for New Game Options ends in "..." inside the window, left of "Change" when the menu offers
// it, as the round-set list ends a long name; a name that fits is shown whole.
TEST_F(PlayMenusTest, ALongSetNameEndsInAnEllipsisInsideTheWindow)
{
    // One name that fits, one of 90 letters without a space, which must be cut inside a word, and
    // one of many words, where the cut could fall next to a space.
    const std::string Names[] = {"Lagoon", std::string(90, 'W'),
                                 "The Long Round Set Of The Northern Lagoon With All Its Reefs And Shoals And Wrecks"};
    // The pass with Change has to come first: the set files written in the second pass stay and
    // take the button away.
    for (const bool bChange : {true, false})
    {
        if (!bChange)
        {
            // With several sets the menu has no "Change": the name has the room to the window's edge.
            for (const char* Path : {"./Rounds/One.TavolinUV", "./Rounds/Two.TavolinUV"})
            {
                CRoundSetSeparateFiles Set;
                ASSERT_TRUE(Set.SaveToFile(Path, CFile::modeCreateFolders | CFile::modeAbsolutePath));
            }
            // Reads the sets again, so that the two files just saved count.
            GetRoundSetList()->Init("Round Sets", "Resources", 0);
        }
        for (const std::string& Name : Names)
        {
            SCOPED_TRACE(Name + (bChange ? ", with Change" : ""));
            GetRoundSetOfLayouts()->m_DisplayName = Name.c_str();
            CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
            ASSERT_EQ(pMenu->m_pChangeButton != nullptr, bChange);
            CJStatic* pLabel = pMenu->m_pRoundSetLabel;
            const std::string Shown = pLabel->GetTextChars(), Whole = "Round Set: " + Name;
            // The limit for the text: the left edge of Change, or the window's width less its
            // border when there is no such button.
            const int Right =
                bChange ? pMenu->m_pChangeButton->GetRect().left : pMenu->GetWidth() - pMenu->GetBorderMargin();
            // Measures where the drawn text ends: the label's left edge, plus its inset, plus the
            // width of the text in the label's own font.
            EXPECT_LE(pLabel->GetRect().left + pLabel->GetTextInset() + pLabel->GetFont()->GetTextWidth(Shown.c_str()),
                      Right)
                << Shown;
            if (Name == Names[0])
                EXPECT_EQ(Shown, Whole);
            else
            {
                // Guards against a cut that comes far too early. The prefix "Round Set: " is
                // already 11 characters and the dots are 3.
                ASSERT_GT(Shown.size(), 20u) << "the room is used";
                EXPECT_EQ(Shown.substr(Shown.size() - 3), "...");
                // What stands before the dots must be the unchanged beginning of the full text,
                // and must not end in a space.
                const std::string Start = Shown.substr(0, Shown.size() - 3);
                EXPECT_EQ(Whole.substr(0, Start.size()), Start);
                EXPECT_NE(Start.back(), ' ');
            }
            pMenu->Close();
            m_pFrom->Close();
        }
    }
    // The display name and the list of sets are put back to empty, so that later tests do not meet
    // this test's values.
    GetRoundSetOfLayouts()->m_DisplayName = "";
    GetRoundSetList()->RemoveAll();
}

TEST_F(PlayMenusTest, DifficultyOutsideTheFourChecksNothingAndPlaysNormal)
{
    // The columns are the stored difficulty, the radio button that is checked, and the difficulty
    // played. The stored 7 fits none of the four, so -1 matches no button and play falls back to
    // 1.
    for (const auto& [Stored, Checked, Played] :
         {std::tuple{2u, 2, 2}, std::tuple{7u, -1, 1}, std::tuple{0u, 0, 0}, std::tuple{3u, 3, 3}})
    {
        // Each pass ends in a start, which also closes the menus, so emptying the list is all the
        // clean-up needed.
        s_Starts.clear();
        GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = Stored;
        CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
        CJRadioButton* const Radios[] = {pMenu->m_pEasyButton, pMenu->m_pNormalButton, pMenu->m_pHardButton,
                                         pMenu->m_pInsaneButton};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Radios[i]->GetState() != 0, i == Checked) << Stored << " " << i;
        pMenu->OnChildNotify(pMenu->m_CheckPointButtons[0], 0);
        EXPECT_EQ(s_Starts, (std::vector<SStart>{{Played, 0}}));
        // The difficulty played is stored back, so the 7 has become 1 after this start.
        EXPECT_EQ(GetStats()->GetLastSelectedDifficulty(), static_cast<u32>(Played));
    }
}

TEST_F(PlayMenusTest, ChoosingAPlayerOpensTheResumeMenuForASuspendedGame)
{
    // The pass without a suspended game must come first, because the second one leaves its
    // suspended game in the record.
    for (bool bSuspended : {false, true})
    {
        if (bSuspended) Record()->m_pSuspendedGame = JNEW CSuspendedGameStats;
        auto* pFrom = JNEW CBlankMenuWindow(nullptr);
        Screen()->AddChildInFront(pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        // Goes through the same call that follows the choice of a player; the record alone decides
        // which menu opens.
        OpenPlayMenus(pFrom);
        CJWindow* pMenu = Screen()->GetFrontChild();
        EXPECT_EQ(dynamic_cast<CResumeGameMenu*>(pMenu) != nullptr, bSuspended);
        EXPECT_EQ(dynamic_cast<CNewGameMenu*>(pMenu) != nullptr, !bSuspended);
        pMenu->Close();
        ASSERT_EQ(Screen()->GetFrontChild(), pFrom) << "closing the menu brings back the one it came from";
        pFrom->Close();
    }
}

TEST_F(PlayMenusTest, ResumeContinuesTheGameAndCancelGoesBack)
{
    CResumeGameMenu* pMenu = Open(JNEW CResumeGameMenu(nullptr, true));
    EXPECT_EQ(pMenu->GetDefaultButton(), pMenu->m_pResumeButton);
    // Cancel closes this menu and shows m_pFrom again, so the same parent can open the second menu
    // below.
    pMenu->OnChildNotify(pMenu->m_pCancelButton, 0);
    EXPECT_EQ(Screen()->GetFrontChild(), m_pFrom);
    EXPECT_TRUE(s_Starts.empty());

    pMenu = JNEW CResumeGameMenu(nullptr, false);
    m_pFrom->OpenSubMenu(pMenu, true);
    // Return presses the default button, which is Resume. The recorder notes it as -1, -1, and the
    // parent menu goes too.
    pMenu->OnKeyDown(13);
    EXPECT_EQ(s_Starts, (std::vector<SStart>{{-1, -1}}));
    EXPECT_EQ(Screen()->GetFrontChild(), nullptr) << "no menu comes back after play";
}

TEST_F(PlayMenusTest, RoundChoiceHoldsOneButtonPerRoundInReadingOrderWhateverTheLastStart)
{
    UseRounds(10);
    const std::vector<std::string> Expected = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // The round started last becomes the default button. Trying each of the ten shows that this
    // choice moves no button and changes no caption.
    for (unsigned Last = 0; Last < 10; ++Last)
    {
        Record()->m_LastSelectedStartingRound = Last;
        auto* pChoice = Open(JNEW CSelectRoundInGroupMenu(nullptr, 0, 9));
        const CArrayPOD<CJButton*>& B = pChoice->m_RoundButtons;
        EXPECT_EQ(Captions(B), Expected) << "last start " << Last;
        for (unsigned i = 0; i < B.GetNumItems(); ++i)
        {
            const CRect R = B[i]->GetRect();
            // Compares every pair of buttons once, so an overlap is found between rows as well as
            // within one.
            for (unsigned j = 0; j < i; ++j)
                EXPECT_FALSE(R.Intersects(B[j]->GetRect())) << "last start " << Last << ": " << i << " over " << j;
            // Five buttons make a row, so indexes 0 and 5 begin one and have no neighbour on the
            // left to be compared with.
            if (i % 5 == 0) continue;
            // Each button right of the one before it in its row, on the same line.
            const CRect P = B[i - 1]->GetRect();
            EXPECT_GT(R.left, P.left) << "last start " << Last << ", button " << i;
            EXPECT_EQ(R.top, P.top) << "last start " << Last << ", button " << i;
        }
        EXPECT_EQ(pChoice->GetDefaultButton(), B[Last]) << "the last start is still the one chosen";
        pChoice->Close();
        m_pFrom->Close();
    }
}

// ---- The way back, through the running game --------------------------------------------------------------------
//
// The test starts this test program again as the game (the test named DISABLED_RunsAsTheGame below runs the program's
// own start-up and main-loop turns over the packed content), which walks the menus as a player would: clicks, the
// close boxes and Escape, pushed as platform events. After each order of opening and closing the play menus it waits
// for the main menu, shown in front and active, and prints a line for it.
namespace
{
// The menus a walk can meet; FrontMenu maps each value to a window class, or to the main menu's
// pointer.
enum class EMenu
{
    Main,
    Player,
    Sets,
    NewGame,
    Resume,
    NewPlayer
};
// The ways in which a walk can leave or use a menu, each carried out as real input events and not
// as direct calls.
enum class EAct
{
    Click, // the button captioned Caption
    CloseBox,
    Escape
};
// One action and the menu it belongs to. The walker waits until In stands in front before it acts.
// Caption is needed for a click and stays null for the other two.
struct SStep
{
    EMenu In;
    EAct Act;
    const char* Caption = nullptr;
};
// One walk that starts and must end at the main menu. Name is printed by the game and searched for
// by the test, so it must differ from the other names of its list.
struct SOrder
{
    const char* Name;
    bool bSuspended; // the chosen set's record holds a suspended game
    std::vector<SStep> Steps;
};

// The two opening steps that the orders share: from the main menu to the player list, then on as
// the guest.
const SStep kPlay = {EMenu::Main, EAct::Click, "Play Game"};
const SStep kGuest = {EMenu::Player, EAct::Click, "Anonymous Guest"};

// With the standard set and one of the player's own, so that the set list opens after the player.
const std::vector<SOrder> kTwoSetOrders = {
    {"player: close box", false, {kPlay, {EMenu::Player, EAct::CloseBox}}},
    {"player: Escape", false, {kPlay, {EMenu::Player, EAct::Escape}}},
    {"sets: close box, player: close box",
     false,
     {kPlay, kGuest, {EMenu::Sets, EAct::CloseBox}, {EMenu::Player, EAct::CloseBox}}},
    {"sets: Escape, player: Escape",
     false,
     {kPlay, kGuest, {EMenu::Sets, EAct::Escape}, {EMenu::Player, EAct::Escape}}},
    {"sets: Select, new game: close box, sets: close box, player: Escape",
     false,
     {kPlay,
      kGuest,
      {EMenu::Sets, EAct::Click, "Select"},
      {EMenu::NewGame, EAct::CloseBox},
      {EMenu::Sets, EAct::CloseBox},
      {EMenu::Player, EAct::Escape}}},
    {"sets: Select twice, new game: Escape each time, sets: Escape, player: close box",
     false,
     {kPlay,
      kGuest,
      {EMenu::Sets, EAct::Click, "Select"},
      {EMenu::NewGame, EAct::Escape},
      {EMenu::Sets, EAct::Click, "Select"},
      {EMenu::NewGame, EAct::Escape},
      {EMenu::Sets, EAct::Escape},
      {EMenu::Player, EAct::CloseBox}}},
    {"sets: Select, resume: Cancel, sets: close box, player: close box",
     true,
     {kPlay,
      kGuest,
      {EMenu::Sets, EAct::Click, "Select"},
      {EMenu::Resume, EAct::Click, "Cancel"},
      {EMenu::Sets, EAct::CloseBox},
      {EMenu::Player, EAct::CloseBox}}},
    {"sets: Select, resume: close box, sets: Escape, player: Escape",
     true,
     {kPlay,
      kGuest,
      {EMenu::Sets, EAct::Click, "Select"},
      {EMenu::Resume, EAct::CloseBox},
      {EMenu::Sets, EAct::Escape},
      {EMenu::Player, EAct::Escape}}},
    {"new player: Cancel, player: Escape",
     false,
     {kPlay,
      {EMenu::Player, EAct::Click, "New Player"},
      {EMenu::NewPlayer, EAct::Click, "Cancel"},
      {EMenu::Player, EAct::Escape}}},
};

// With the standard set alone: the player leads to the new-game or resume menu, whose Change opens the set list.
const std::vector<SOrder> kOneSetOrders = {
    {"new game: close box, player: close box",
     false,
     {kPlay, kGuest, {EMenu::NewGame, EAct::CloseBox}, {EMenu::Player, EAct::CloseBox}}},
    {"new game: Escape, player: Escape",
     false,
     {kPlay, kGuest, {EMenu::NewGame, EAct::Escape}, {EMenu::Player, EAct::Escape}}},
    {"new game: Change, sets: close box, new game: Escape, player: Escape",
     false,
     {kPlay,
      kGuest,
      {EMenu::NewGame, EAct::Click, "Change"},
      {EMenu::Sets, EAct::CloseBox},
      {EMenu::NewGame, EAct::Escape},
      {EMenu::Player, EAct::Escape}}},
    {"new game: Change, sets: Select, new game: close box, player: close box",
     false,
     {kPlay,
      kGuest,
      {EMenu::NewGame, EAct::Click, "Change"},
      {EMenu::Sets, EAct::Click, "Select"},
      {EMenu::NewGame, EAct::CloseBox},
      {EMenu::Player, EAct::CloseBox}}},
    {"resume: Cancel, player: Escape",
     true,
     {kPlay, kGuest, {EMenu::Resume, EAct::Click, "Cancel"}, {EMenu::Player, EAct::Escape}}},
    {"resume: Escape, player: close box",
     true,
     {kPlay, kGuest, {EMenu::Resume, EAct::Escape}, {EMenu::Player, EAct::CloseBox}}},
};

// The environment variable that tells the started game which list of orders to walk. Without it
// the game test skips itself.
const char* const kWayBackRole = "TAVOLIN_MENU_WAY_BACK";

// The menu standing in front of the screen, when it is of the kind asked for.
CJWindow* FrontMenu(EMenu Menu)
{
    // The game and its screen window may not exist yet, so each link is checked before it is
    // followed.
    CJWindow* pFront = g_pGame && g_pGame->GetScreenWindow() ? g_pGame->GetScreenWindow()->GetFrontChild() : nullptr;
    // A window that is hidden or already closing does not count, so the walker does not click a
    // menu that is on its way out.
    if (!pFront || !pFront->IsShown() || pFront->IsCloseRequested()) return nullptr;
    switch (Menu)
    {
    case EMenu::Main:
        // The main menu is recognised by its pointer, the others by their class.
        return pFront == g_pMainMenu ? pFront : nullptr;
    case EMenu::Player:
        return dynamic_cast<CPlayerSelectWindow*>(pFront);
    case EMenu::Sets:
        return dynamic_cast<CSelectRoundSetMenu*>(pFront);
    case EMenu::NewGame:
        return dynamic_cast<CNewGameMenu*>(pFront);
    case EMenu::Resume:
        return dynamic_cast<CResumeGameMenu*>(pFront);
    case EMenu::NewPlayer:
        return dynamic_cast<CPlayerEditWindow*>(pFront);
    }
    return nullptr;
}

// Considers only buttons that are shown and enabled, as a player could press no others, and
// returns the first with exactly this caption, or null.
CJWindow* FindButtonIn(CJWindow* pMenu, const char* Caption)
{
    std::vector<CJWindow*> Windows;
    CollectShownWindows(pMenu, &Windows);
    for (CJWindow* pWindow : Windows)
        if (dynamic_cast<CJButton*>(pWindow) && pWindow->IsEnabledInParent() && CaptionOf(pWindow) == Caption)
            return pWindow;
    return nullptr;
}

// The main menu is back: in front of the screen, shown, taking input, with the pointer drawn, in the main-menu state.
bool IsMainMenuBack()
{
    // The rectangle itself is not used; the call's result tells whether there is a pointer to
    // draw.
    CRect Pointer;
    return FrontMenu(EMenu::Main) && g_pGame->IsInMainMenu() && g_pMainMenu->IsEnabledInParent() &&
           MouseState::Instance().GetCursorRect(&Pointer);
}

// Plays the orders one after another, each from the main menu.
class CMenuWalker
{
public:
    // Keeps a reference to the list, which must outlive the walker. The two lists are constants of
    // this file and do.
    explicit CMenuWalker(const std::vector<SOrder>& Orders) : m_Orders(Orders) {}

    // Called once before each main-loop turn, and does one thing per call: it releases the mouse
    // button, waits, carries out a step, or finishes an order. The game thus gets a full turn to
    // react to each event.
    void Turn()
    {
        ++m_Turn;
        // The press was pushed in the previous call, so the game has had one turn with the button
        // down before the release arrives at the same spot.
        if (m_bButtonDown)
        {
            PushPlatformButton(false, SDL_BUTTON_LEFT, m_X, m_Y);
            m_bButtonDown = false;
            return;
        }
        // The closing line is printed once. The walker then idles, because the parent ends the
        // process after reading it.
        if (m_Order >= m_Orders.size())
        {
            if (!m_bDone) Say("reached: all orders");
            m_bDone = true;
            return;
        }
        const SOrder& Order = m_Orders[m_Order];
        // True in just the first call of an order: m_StepTurn holds the turn on which the previous
        // order ended, or 0 at the start. The record is thus prepared before the first click.
        if (m_Step == 0 && m_Turn - m_StepTurn == 1) Suspend(Order.bSuspended);
        if (m_Step < Order.Steps.size())
        {
            const SStep& Step = Order.Steps[m_Step];
            if (!HasSettled(FrontMenu(Step.In)))
            {
                // 600 turns are ten seconds of game time at 60 steps a second, counted from the
                // last step.
                GiveUpAfter(600, Order.Name);
                return;
            }
            Act(FrontMenu(Step.In), Step);
            ++m_Step;
            // Restarts the waiting time, so each step has its own 600 turns.
            m_StepTurn = m_Turn;
            return;
        }
        // Every step done: the main menu must come back and stay.
        if (!HasSettled(IsMainMenuBack() ? g_pMainMenu : nullptr))
        {
            GiveUpAfter(600, Order.Name);
            return;
        }
        // The parent searches for exactly this text, quotation marks included.
        Say(std::string("order \"") + Order.Name + "\": main menu back");
        // Removes the suspended game, so that the next order starts from an empty record.
        Suspend(false);
        ++m_Order;
        m_Step = 0;
        m_StepTurn = m_Turn;
    }

private:
    // Deletes whatever the record holds before setting it anew; deleting null does nothing, so it
    // can be called in any state.
    static void Suspend(bool bSuspended)
    {
        CPlayerStatsForRoundSet* pRecord = GetStats()->GetCurrentRoundSetStats();
        delete pRecord->m_pSuspendedGame;
        pRecord->m_pSuspendedGame = bSuspended ? JNEW CSuspendedGameStats : nullptr;
    }
    void Act(CJWindow* pMenu, const SStep& Step)
    {
        switch (Step.Act)
        {
        case EAct::Escape:
            PushPlatformKeyStroke(SDLK_ESCAPE, KMOD_NONE, 27);
            return;
        case EAct::CloseBox:
            // The cast is unchecked, so a CloseBox step may name only menus that are frame
            // windows.
            Click(static_cast<CJFrameWindow*>(pMenu)->GetCloseButton());
            return;
        case EAct::Click:
            Click(FindButtonIn(pMenu, Step.Caption));
            return;
        }
    }
    // Pushes the press alone; the next Turn sends the release, using the position kept in m_X and
    // m_Y.
    void Click(CJWindow* pButton)
    {
        if (!pButton)
        {
            Say("the button to click is not there");
            // Ends the process at once. The parent notices the ended game and fails the orders
            // whose lines are missing.
            std::_Exit(3);
        }
        // Screen coordinates, as the events need them. A button from 100 to 180 across is clicked
        // at x = (100 + 180) / 2 = 140.
        const CRect& Rect = pButton->GetAbsoluteRect();
        m_X = (Rect.left + Rect.right) / 2, m_Y = (Rect.top + Rect.bottom) / 2;
        // The pointer is moved before the press, so that it already lies on the button when the
        // press is handled.
        PushPlatformMotion(m_X, m_Y);
        PushPlatformButton(true, SDL_BUTTON_LEFT, m_X, m_Y);
        m_bButtonDown = true;
    }
    // Whether the window has stood for half a second: a menu that slides in takes a moment to settle.
    bool HasSettled(CJWindow* pWindow)
    {
        // Another window, or none, restarts the count. A menu first seen on turn 100 has settled
        // on turn 130, 30 steps of 1/60 s later, provided that every call between saw the same
        // one.
        if (pWindow != m_pSeen) m_pSeen = pWindow, m_SeenTurn = m_Turn;
        return pWindow && m_Turn - m_SeenTurn >= 30;
    }
    // Does nothing until the time is up. It then prints how many steps were carried out and the
    // captions of the windows directly on the screen, so that the failure shows where the walk
    // stood.
    void GiveUpAfter(int Turns, const char* Order)
    {
        if (m_Turn - m_StepTurn < Turns) return;
        std::string Shown;
        std::vector<CJWindow*> Windows;
        if (g_pGame && g_pGame->GetScreenWindow()) CollectShownWindows(g_pGame->GetScreenWindow(), &Windows);
        for (CJWindow* pWindow : Windows)
            if (pWindow->GetParent() == g_pGame->GetScreenWindow()) Shown += " [" + CaptionOf(pWindow) + "]";
        Say(std::string("order \"") + Order + "\": stuck after step " + std::to_string(m_Step) + "; shown:" + Shown);
        std::_Exit(3);
    }
    static void Say(const std::string& Line)
    {
        std::printf("%s\n", Line.c_str());
        // The output goes to a file that the parent polls, so each line has to leave the buffer at
        // once. It also matters because _Exit does not flush it.
        std::fflush(stdout);
    }

    const std::vector<SOrder>& m_Orders;
    size_t m_Order = 0;
    size_t m_Step = 0;
    int m_Turn = 0;
    // The turn of the last step or of the end of the last order; the waiting limit and the first
    // call of an order are measured from it.
    int m_StepTurn = 0;
    // The window HasSettled saw last. It is compared as a pointer and not followed, so it may be
    // left over from a window that is gone.
    CJWindow* m_pSeen = nullptr;
    int m_SeenTurn = 0;
    // Set between a press and its release; while it is set, Turn does nothing but release.
    bool m_bButtonDown = false;
    bool m_bDone = false;
    int m_X = 0, m_Y = 0;
};

// The game runs one fixed step of 1/60 s a turn, its millisecond clock following the steps.
u32 SteppedClock()
{
    CGameBase* pGame = GetCurrentGame();
    // One step is 50/3 ms. Multiplying before dividing keeps the rounding from adding up: 1, 2 and
    // 3 updates give 1016, 1033 and 1050, and 60 give 2000. Before there is a game the clock
    // stands at 1000.
    return 1000 + (pGame ? static_cast<u32>(pGame->m_UpdateCount * 50 / 3) : 0);
}

// Runs the game as a child process inside a temporary directory and reads what it prints. TearDown
// ends a child that is still noted in m_Game.
class PlayMenusWayBack : public TempDirTest
{
protected:
    void TearDown() override
    {
        // The check matters: -1 means no child, and kill with -1 would signal every process this
        // user may signal.
        if (m_Game > 0)
        {
            kill(m_Game, SIGKILL);
            // Collects the ended child, which would otherwise stay behind as a zombie.
            waitpid(m_Game, nullptr, 0);
        }
        TempDirTest::TearDown();
    }
    // Starts the game as Role and waits for it to walk every order; its output.
    std::string Walk(const char* Role)
    {
        const std::string Output = PathOf(std::string(Role) + ".txt");
        // The home and data directories lie in the temporary directory, so the game does not touch
        // the user's files. Dummy video and null sound let it run without a screen or a sound
        // device.
        m_Game = StartThisTestAlone("PlayMenusWayBackGame.DISABLED_RunsAsTheGame",
                                    {"HOME=" + PathOf("home"), "XDG_DATA_HOME=" + PathOf("home/.local/share"),
                                     "SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null", "TAVOLIN_ALERT_ANSWER=no",
                                     std::string(kWayBackRole) + "=" + Role},
                                    {.Output = Output});
        // An EXPECT and not an ASSERT, as this function returns a value.
        EXPECT_GT(m_Game, 0);
        // It never gives up while the game prints: only an ended game, or one silent for three minutes, fails.
        std::size_t Seen = 0;
        auto LastProgress = std::chrono::steady_clock::now();
        for (;;)
        {
            const std::string Text = ReadFile(std::string(Role) + ".txt");
            // The line break is part of the search, so a line that is only partly written does not
            // match yet.
            if (Text.find("reached: all orders\n") != std::string::npos)
            {
                // After its last order the game goes on turning and does not end by itself, so it
                // is stopped here. Resetting m_Game then keeps TearDown from signalling a process
                // id that is no longer its own.
                kill(m_Game, SIGKILL);
                waitpid(m_Game, nullptr, 0);
                m_Game = -1;
                return Text;
            }
            // Any growth of the output counts as progress, so a slow machine is given more time
            // for as long as orders are being finished.
            if (Text.size() != Seen) Seen = Text.size(), LastProgress = std::chrono::steady_clock::now();
            if (waitpid(m_Game, nullptr, WNOHANG) == m_Game ||
                std::chrono::steady_clock::now() - LastProgress > std::chrono::minutes(3))
            {
                m_Game = -1;
                // Read again, because the game may have written its last lines after the text
                // above was read.
                return ReadFile(std::string(Role) + ".txt");
            }
            // A short pause between two looks at the file keeps the waiting from using a whole
            // processor core.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The running game's process id, or -1 when there is none to stop.
    pid_t m_Game = -1;
};
} // namespace

// Runs only when the way-back test starts this program as the game.
TEST(PlayMenusWayBackGame, DISABLED_RunsAsTheGame)
{
    const char* Role = std::getenv(kWayBackRole);
    if (!Role) GTEST_SKIP() << "started only by the way-back test";
    // Arrays and not string literals, because the argument list needs characters that may be
    // written to.
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    char* Argv[] = {Name, Windowed, nullptr};
    ASSERT_TRUE(StartProgram(2, Argv));
    CGameBase* pGame = GetCurrentGame();
    ASSERT_NE(pGame, nullptr);
    // Each turn now advances the game by a fixed step, however long it really takes, so the walker
    // can count time in turns.
    pGame->m_UseRealTime = false;
    SetGameClock(SteppedClock);
    // Any role other than "two sets" walks the orders for a single set.
    CMenuWalker Walker(std::strcmp(Role, "two sets") == 0 ? kTwoSetOrders : kOneSetOrders);
    // Has no end of its own: the parent stops the process, or the walker leaves through _Exit when
    // it is stuck.
    for (;;)
    {
        // Before the main-loop turn, so that the events pushed here can be handled in that same
        // turn.
        Walker.Turn();
        RunMainLoopTurn();
    }
}

// Every order of opening and closing the play menus (Select Player, the set list, New Game Options, the resume menu,
// a new player's window; by buttons, close boxes and Escape) ends with the main menu shown and active.
TEST_F(PlayMenusWayBack, EveryOrderOfOpeningAndClosingThePlayMenusLeadsBackToTheMainMenu)
{
    // "one set" must run first: both runs share the temporary home, and the file written for the
    // second would give the first a second set.
    for (const auto& [Role, Orders] : {std::pair{"one set", &kOneSetOrders}, std::pair{"two sets", &kTwoSetOrders}})
    {
        SCOPED_TRACE(Role);
        if (std::strcmp(Role, "two sets") == 0)
        {
            // Saves a set with one round under the data directory handed to the game, so that the
            // game finds two sets and opens the set list after the player.
            CRoundSetUserMade Set;
            Set.m_RoundArray.Add(JNEW CBrickLayout);
            ASSERT_TRUE(Set.SaveToFile(PathOf("home/.local/share/Tavolin/Rounds/Mine.TavolinUV").c_str(),
                                       CFile::modeCreateFolders | CFile::modeAbsolutePath));
        }
        const std::string Output = Walk(Role);
        // Each order is looked for on its own, so after a stuck walk every order that was not
        // reached is reported by name together with the game's output.
        for (const SOrder& Order : *Orders)
            EXPECT_NE(Output.find(std::string("order \"") + Order.Name + "\": main menu back"), std::string::npos)
                << Order.Name << "\n"
                << Output;
    }
}
