// Commercials: when their lines show, which commercial StartCommercial picks, and playing one through the game.
#include "program/Commercial.h"

#include "GameTestSupport.h"
#include "frames/Frame.h"
#include "game/OnScreenMessage.h"
#include "frontend/TavolinMainMenu.h"
#include "game/DemoRecorder.h"
#include "program/Tavolin.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "shell/MouseState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
CCommercialLine* MakeLine(const char* Text, float Delay)
{
    CCommercialLine* pLine = JNEW CCommercialLine;
    pLine->m_Text = CEnglishAndLocalizedString(CJString(Text), CJString(Text));
    pLine->m_Delay = Delay;
    return pLine;
}

TEST(CommercialLines, ALineShowsInTheUpdateThatPassesItsStart)
{
    const struct
    {
        std::vector<float> Delays;
        float Dt;
        int Updates;        // updates run
        const char* Shown;  // the message after them
        const char* Before; // the message after one update fewer
    } kCases[] = {
        // Starts at 2.0 and 2.0: both in the update from 1.5 to 2.25, the second replacing the first.
        {.Delays = {2.0f, 0.0f}, .Dt = 0.75f, .Updates = 3, .Shown = "line 1", .Before = ""},
        // A first line without delay shows in the very first update (0 <= 0 < dt).
        {.Delays = {0.0f, 5.0f}, .Dt = 0.25f, .Updates = 1, .Shown = "line 0", .Before = ""},
        // A start reached exactly at the end of an update waits for the next one.
        {.Delays = {1.0f}, .Dt = 0.5f, .Updates = 3, .Shown = "line 0", .Before = ""},
    };
    for (const auto& Case : kCases)
    {
        CCommercial Commercial;
        for (size_t i = 0; i < Case.Delays.size(); ++i)
            Commercial.m_LineArray.Add(MakeLine(("line " + std::to_string(i)).c_str(), Case.Delays[i]));
        GetOnScreenMessage()->Clear();
        for (int u = 0; u < Case.Updates; ++u)
        {
            if (u == Case.Updates - 1)
            {
                EXPECT_STREQ(GetOnScreenMessage()->GetText().GetpChars(), Case.Before) << Case.Delays.size();
            }
            Commercial.Update(Case.Dt);
        }
        EXPECT_STREQ(GetOnScreenMessage()->GetText().GetpChars(), Case.Shown) << Case.Delays.size();
    }
    GetOnScreenMessage()->Clear();
}

class Attract : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        SetSpriteDemoRecorder(&CDemoRecorder::Instance());
        m_Target.Create(800, 600, 16);
        m_pGame->InitWindows(&m_Target, m_pFont.get(), nullptr);
        AddMainMenuOptions();
        g_bIntroCommercialPending = 1;
        m_pGame->ActivateMainMenu();
    }
    void TearDown() override
    {
        if (m_pGame)
        {
            CDemoRecorder::Instance().StopPlayback();
            CDemoRecorder::Instance().SetEndCommand(nullptr);
        }
        SetSpriteDemoRecorder(nullptr);
        GetCommercialList().RemoveAll();
        g_bIntroCommercialPending = 1;
        GameObjectTest::TearDown();
    }
    // StartCommercial, the commercial it started, and the playback ended again back in the main menu.
    CCommercial* StartAndEnd()
    {
        StartCommercial();
        CCommercial* pPlayed = m_pGame->GetCurrentCommercial();
        EXPECT_TRUE(IsDemoPlayingBack());
        m_pGame->StopDemoPlayback();
        m_pGame->Update(1.0f / 60.0f);
        EXPECT_TRUE(m_pGame->IsInMainMenu());
        return pPlayed;
    }
    CFrame m_Target;
};
} // namespace

TEST_F(Attract, TheIntroPlaysOnceAndOnlyWhileNoGameWasFinished)
{
    CCommercial* pIntro = AddClipCommercial(PathOf("Data"), "1 Intro", 3);
    AddClipCommercial(PathOf("Data"), "2 Other", 3);
    GetStats()->m_AllPlayersTotals.m_GamesFinished = 1;
    StartAndEnd();
    EXPECT_EQ(g_bIntroCommercialPending, 1); // a finished game: chosen at random, the intro still pending

    GetStats()->m_AllPlayersTotals.m_GamesFinished = 0;
    EXPECT_EQ(StartAndEnd(), pIntro);
    EXPECT_EQ(g_bIntroCommercialPending, 0);
    int Intros = 0;
    for (int i = 0; i < 20; ++i)
        Intros += StartAndEnd() == pIntro;
    EXPECT_LT(Intros, 20); // at random from then on
}

TEST_F(Attract, WithOneCommercialEveryStartPlaysItAndWithoutOneTheMenuStays)
{
    StartCommercial();
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    EXPECT_FALSE(IsDemoPlayingBack());

    // Without "1 Intro" the pending intro changes nothing.
    CCommercial* pOnly = AddClipCommercial(PathOf("Data"), "Only", 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(StartAndEnd(), pOnly);
}

TEST_F(Attract, ACommercialPlaysItsClipsAsOneDemoThenReturnsToTheMainMenu)
{
    CCommercial* pFirst = AddClipCommercial(PathOf("Data"), "First", 2);
    CCommercial* pSecond = AddClipCommercial(PathOf("Data"), "Second", 3);
    pFirst->m_DemoClipArray.Add(pSecond->m_DemoClipArray[0]);
    pFirst->m_DemoClipArray.Add(99); // a clip the list does not hold is skipped
    pFirst->m_LineArray.Add(MakeLine("Watch this", 0.0f));
    m_pGame->PlayCommercial(pFirst);
    int Frames = 0;
    for (; IsDemoPlayingBack() && Frames < 100; ++Frames)
    {
        m_pGame->Update(1.0f / 60.0f);
        if (Frames == 0)
        {
            EXPECT_STREQ(GetOnScreenMessage()->GetText().GetpChars(), "Watch this");
        }
        CDemoRecorder::Instance().BeginFrame(); // the draw's replay of one frame
    }
    EXPECT_EQ(Frames, 5);
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    EXPECT_EQ(m_pGame->GetCurrentCommercial(), nullptr);
    GetOnScreenMessage()->Clear();
}

// The main menu resting in front (the pointer still, no key, no click) for a minute starts the attract mode; any
// movement, key or click starts the wait again. A key ends the commercial and the menu comes back.
TEST_F(Attract, TheMainMenuRestingAMinuteStartsACommercialAndAKeyBringsTheMenuBack)
{
    CCommercial* pOnly = AddClipCommercial(PathOf("Data"), "Only", 600);
    MouseState::Instance().SetPositionFromEvent(5, 5);
    auto Rest = [this](float Seconds) {
        for (int i = 0; i < static_cast<int>(Seconds * 60.0f + 0.5f); ++i)
            m_pGame->Update(1.0f / 60.0f);
    };
    Rest(55.0f);
    ASSERT_NE(g_pMainMenu, nullptr);
    MouseState::Instance().SetPositionFromEvent(6, 5);
    Rest(55.0f);
    ASSERT_NE(g_pMainMenu, nullptr) << "the pointer moved";
    g_pMainMenu->OnKeyDown(0x1F4); // no key the menu knows, still not resting
    Rest(55.0f);
    ASSERT_NE(g_pMainMenu, nullptr) << "a key was pressed";
    g_pMainMenu->OnMouseDown(2, CPoint(6, 5));
    Rest(55.0f);
    EXPECT_FALSE(IsDemoPlayingBack()) << "every wait was cut short";
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    Rest(6.0f);
    ASSERT_TRUE(IsDemoPlayingBack());
    EXPECT_EQ(m_pGame->GetCurrentCommercial(), pOnly);
    Rest(0.1f);
    EXPECT_EQ(g_pMainMenu, nullptr) << "the menu made way for the show";

    EXPECT_EQ(m_pGame->OnKey('a'), 1);
    Rest(0.1f);
    EXPECT_FALSE(IsDemoPlayingBack());
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    EXPECT_NE(g_pMainMenu, nullptr);
    EXPECT_EQ(m_pGame->GetCurrentCommercial(), nullptr);
}
