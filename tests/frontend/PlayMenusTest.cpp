// The menus between choosing a player and playing: which menu opens, the new-game menu's check points with their
// padlocks and ring markers, the round choice of a finished group, and the resume menu.
#include "frontend/NewGameMenu.h"
#include "frontend/PlayMenus.h"
#include "frontend/ResumeMenu.h"
#include "frontend/RoundChoiceMenu.h"

#include "GameTestSupport.h"
#include "editors/WindowedBrowsableImage.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/Sequence.h"
#include "program/Tavolin.h"
#include "rounds/RoundSet.h"
#include "records/Stats.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"

#include <gtest/gtest.h>

#include <tuple>
#include <string>
#include <vector>

namespace
{
struct SStart
{
    int Difficulty; // -1: the suspended game continued
    int Round;
    bool operator==(const SStart&) const = default;
};
std::vector<SStart> s_Starts;
void RecordStart(int Difficulty, int Round)
{
    s_Starts.push_back({Difficulty, Round});
}
void RecordResume()
{
    s_Starts.push_back({-1, -1});
}
const SPlayStarter kRecorder = {RecordStart, RecordResume};

class PlayMenusTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        m_Target.Create(800, 600, 16);
        m_pGame->InitWindows(&m_Target, m_pFont.get(), nullptr);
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
        UseRounds(25);
    }
    void TearDown() override
    {
        SetPlayStarter(nullptr);
        GameObjectTest::TearDown();
        DeleteLayouts();
    }
    // The current set becomes Count test rounds.
    void UseRounds(unsigned Count)
    {
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        DeleteLayouts();
        for (unsigned i = 0; i < Count; ++i)
        {
            m_Layouts.push_back(JNEW CTestLayout);
            GetRoundSetOfLayouts()->m_Rounds.Add(m_Layouts.back());
        }
    }
    void DeleteLayouts()
    {
        for (CTestLayout* p : m_Layouts)
            delete p;
        m_Layouts.clear();
    }
    CScreenWindow* Screen() { return m_pGame->GetScreenWindow(); }
    template <class T> T* Front() { return dynamic_cast<T*>(Screen()->GetFrontChild()); }
    CPlayerStatsForRoundSet* Record() { return GetStats()->GetCurrentRoundSetStats(); }
    // A menu standing where the player select window would, with pMenu opened from it.
    template <class T> T* Open(T* pMenu)
    {
        m_pFrom = JNEW CMenuWindow(nullptr, "From");
        Screen()->AddChildInFront(m_pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        m_pFrom->OpenSubMenu(pMenu, true);
        return pMenu;
    }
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
        std::vector<CWindowedBrowsableImage*> Out;
        for (CJWindow* p = pButton->GetFrontChild(); p; p = p->GetNextSibling())
            if (auto* pImage = dynamic_cast<CWindowedBrowsableImage*>(p)) Out.push_back(pImage);
        return Out;
    }
    static bool HasPadlock(CJButton* pButton)
    {
        for (CWindowedBrowsableImage* p : Markers(pButton))
            if (p->GetToolTipText().IsEmpty()) return true;
        return false;
    }
    static CWindowedBrowsableImage* RingMarker(CJButton* pButton)
    {
        for (CWindowedBrowsableImage* p : Markers(pButton))
            if (!p->GetToolTipText().IsEmpty()) return p;
        return nullptr;
    }

    CFrame m_Target;
    CMenuWindow* m_pFrom = nullptr;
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
    const Case Cases[] = {{25, {"1", "11", "21"}}, {10, {"1"}}, {41, {"1", "11", "21", "31", "41"}}, {0, {}}};
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(c.Rounds);
        UseRounds(c.Rounds);
        CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
        EXPECT_EQ(Captions(pMenu->m_CheckPointButtons), c.Captions);
        if (c.Rounds == 41)
        {
            const CArrayPOD<CJButton*>& B = pMenu->m_CheckPointButtons;
            EXPECT_EQ(B[3]->GetRect().top, B[0]->GetRect().top);
            EXPECT_GT(B[3]->GetRect().left, B[2]->GetRect().left);
            EXPECT_EQ(B[4]->GetRect().left, B[0]->GetRect().left) << "the fifth starts a row below the first";
            EXPECT_GT(B[4]->GetRect().top, B[0]->GetRect().bottom - 1);
        }
        // Return presses the default button: an empty set starts nothing.
        pMenu->OnKeyDown(13);
        EXPECT_EQ(s_Starts, (c.Rounds ? std::vector<SStart>{{1, 0}} : std::vector<SStart>{}));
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
    EXPECT_FALSE(HasPadlock(B[0]));
    EXPECT_TRUE(HasPadlock(B[1]));
    EXPECT_TRUE(HasPadlock(B[2]));
    // The padlock lies whole in the middle of its button's picture.
    for (CWindowedBrowsableImage* pLock : Markers(B[1]))
    {
        if (!pLock->GetToolTipText().IsEmpty()) continue;
        const CRect& Lock = pLock->GetRect();
        EXPECT_GE(Lock.left, 0);
        EXPECT_GE(Lock.top, 0);
        EXPECT_LE(Lock.right, B[1]->GetWidth());
        EXPECT_LE(Lock.bottom, B[1]->GetHeight());
        EXPECT_NEAR(Lock.left + Lock.Width() / 2, B[1]->GetWidth() / 2, 1);
        EXPECT_NEAR(Lock.top + Lock.Height() / 2, B[1]->GetHeight() / 2, 1);
    }
    pMenu->OnChildNotify(B[1], 0);
    auto* pBox = Front<CJMessageBox>();
    ASSERT_NE(pBox, nullptr);
    EXPECT_STREQ(pBox->GetTextChars(), "Round not enabled yet");
    EXPECT_TRUE(s_Starts.empty());
    EXPECT_EQ(Record()->m_LastSelectedCheckPoint, 0u);
    pBox->Destroy();
    pMenu->Close();

    Record()->SetRoundCompleted(9);
    pMenu = JNEW CNewGameMenu(nullptr);
    m_pFrom->OpenSubMenu(pMenu, true);
    EXPECT_FALSE(HasPadlock(pMenu->m_CheckPointButtons[1]));
    EXPECT_TRUE(HasPadlock(pMenu->m_CheckPointButtons[2]));
    pMenu->OnChildNotify(pMenu->m_CheckPointButtons[1], 0);
    EXPECT_EQ(s_Starts, (std::vector<SStart>{{1, 10}}));
    EXPECT_EQ(Record()->m_LastSelectedCheckPoint, 1u);
    EXPECT_EQ(Screen()->GetFrontChild(), nullptr) << "the menus are gone once play starts";
}

TEST_F(PlayMenusTest, AFinishedGroupOffersEachOfItsRounds)
{
    Record()->SetRoundCompleted(24);
    GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = 2;
    CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
    pMenu->OnChildNotify(pMenu->m_CheckPointButtons[2], 0);
    auto* pChoice = Front<CSelectRoundInGroupMenu>();
    ASSERT_NE(pChoice, nullptr);
    EXPECT_EQ(Captions(pChoice->m_RoundButtons), (std::vector<std::string>{"21", "22", "23", "24", "25"}));
    pChoice->Close();

    pMenu->OnChildNotify(pMenu->m_CheckPointButtons[1], 0);
    pChoice = Front<CSelectRoundInGroupMenu>();
    ASSERT_NE(pChoice, nullptr);
    ASSERT_EQ(pChoice->m_RoundButtons.GetNumItems(), 10u);
    Screen()->ShowToolTip(1, pChoice->m_RoundButtons[0], "tip", -1, -1);
    EXPECT_STREQ(pChoice->m_pToolTipLine->GetTextChars(), "tip") << "tips show in the menu's own line";
    pChoice->m_RoundButtons[4]->Click();
    Screen()->ShowToolTip(1, Screen(), "after", -1, -1);
    EXPECT_STREQ(Screen()->GetToolTipText().GetpChars(), "after") << "pop-ups again once the menu is gone";
    EXPECT_EQ(s_Starts, (std::vector<SStart>{{2, 14}}));
    EXPECT_EQ(Record()->m_LastSelectedStartingRound, 14u);
    EXPECT_EQ(Screen()->GetFrontChild(), nullptr);
}

TEST_F(PlayMenusTest, RoundChoiceOfARangeTheSetDoesNotHoldOffersNothing)
{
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
    UseRounds(23);
    Record()->RecordRingsFound(20, 2);
    Record()->RecordRingsFound(22, 3);
    // Every ring of rounds 1 to 9; round 0 is made without rings.
    m_Layouts[0]->m_Notes[0] = "no rings in the first round";
    for (u32 r = 1; r < 10; ++r)
        Record()->RecordRingsFound(r, 5);
    Record()->RecordRingsFound(10, 1);
    CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
    const CArrayPOD<CJButton*>& B = pMenu->m_CheckPointButtons;
    struct Case
    {
        unsigned CheckPoint;
        const char* Tip;
        float Opacity;
    };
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
    Record()->m_MostRingFoundPerRound.FreeAll();
    pMenu = JNEW CNewGameMenu(nullptr);
    m_pFrom->OpenSubMenu(pMenu, true);
    EXPECT_EQ(RingMarker(pMenu->m_CheckPointButtons[0]), nullptr) << "no rings, no marker";
}

TEST_F(PlayMenusTest, DifficultyOutsideTheFourChecksNothingAndPlaysNormal)
{
    for (const auto& [Stored, Checked, Played] :
         {std::tuple{2u, 2, 2}, std::tuple{7u, -1, 1}, std::tuple{0u, 0, 0}, std::tuple{3u, 3, 3}})
    {
        s_Starts.clear();
        GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = Stored;
        CNewGameMenu* pMenu = Open(JNEW CNewGameMenu(nullptr));
        CJRadioButton* const Radios[] = {pMenu->m_pEasyButton, pMenu->m_pNormalButton, pMenu->m_pHardButton,
                                         pMenu->m_pInsaneButton};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Radios[i]->GetState() != 0, i == Checked) << Stored << " " << i;
        pMenu->OnChildNotify(pMenu->m_CheckPointButtons[0], 0);
        EXPECT_EQ(s_Starts, (std::vector<SStart>{{Played, 0}}));
        EXPECT_EQ(GetStats()->GetLastSelectedDifficulty(), static_cast<u32>(Played));
    }
}

TEST_F(PlayMenusTest, ChoosingAPlayerOpensTheResumeMenuForASuspendedGame)
{
    for (bool bSuspended : {false, true})
    {
        if (bSuspended) Record()->m_pSuspendedGame = JNEW CSuspendedGameStats;
        auto* pFrom = JNEW CBlankMenuWindow(nullptr);
        Screen()->AddChildInFront(pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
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
    pMenu->OnChildNotify(pMenu->m_pCancelButton, 0);
    EXPECT_EQ(Screen()->GetFrontChild(), m_pFrom);
    EXPECT_TRUE(s_Starts.empty());

    pMenu = JNEW CResumeGameMenu(nullptr, false);
    m_pFrom->OpenSubMenu(pMenu, true);
    pMenu->OnKeyDown(13);
    EXPECT_EQ(s_Starts, (std::vector<SStart>{{-1, -1}}));
    EXPECT_EQ(Screen()->GetFrontChild(), nullptr) << "no menu comes back after play";
}

TEST_F(PlayMenusTest, RoundChoiceHoldsOneButtonPerRoundInReadingOrderWhateverTheLastStart)
{
    UseRounds(10);
    const std::vector<std::string> Expected = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (unsigned Last = 0; Last < 10; ++Last)
    {
        Record()->m_LastSelectedStartingRound = Last;
        auto* pChoice = Open(JNEW CSelectRoundInGroupMenu(nullptr, 0, 9));
        const CArrayPOD<CJButton*>& B = pChoice->m_RoundButtons;
        EXPECT_EQ(Captions(B), Expected) << "last start " << Last;
        for (unsigned i = 0; i < B.GetNumItems(); ++i)
        {
            const CRect R = B[i]->GetRect();
            for (unsigned j = 0; j < i; ++j)
                EXPECT_FALSE(R.Intersects(B[j]->GetRect())) << "last start " << Last << ": " << i << " over " << j;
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
