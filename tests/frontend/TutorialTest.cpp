// The tutorial: which pages ShowTutorial opens and records, the page window's timeline, the history read back from
// a file, and the scripted action.
#include "frontend/Tutorial.h"
#include "frontend/TutorialAction.h"

#include "GameTestSupport.h"
#include "files/MemFileBuf.h"
#include "frames/Frame.h"
#include "program/Tavolin.h"
#include "object/ClassInfoList.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "shell/MouseState.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <vector>

namespace
{
// The fixture registers one options object and a list of four pages, and its helpers read the
// outcome back from two places: the child windows of the game's screen window and a player's
// recorded history. A page's number is its position in the list, so "!None" is 0, "First" 1,
// "Second" 2 and "Third" 3.
class TutorialTest : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        // A skip in the base SetUp merely returns from that function, so this one has to stop too
        // before it touches the game's arrays.
        if (IsSkipped()) return;
        m_pOptions = JNEW CTutorialDisplayOptions;
        m_pOptions->SetPropertiesToDefaults();
        // The tests change times and centre through m_pOptions after this registration, so the
        // pointer has to stay the registered object.
        CGeneralObjectArray::Instance()->AddItem(m_pOptions, "Tutorial Display Options");
        for (const char* Name : {"!None", "First", "Second", "Third"})
        {
            CTutorial* pPage = JNEW CTutorial;
            pPage->SetPropertiesToDefaults();
            // The English and the localized text are the same, so a check on the label does not
            // depend on the language in use.
            pPage->m_Text = CEnglishAndLocalizedString(CJString(Name), CJString(Name));
            GetTutorialArray()->AddItem(pPage, Name);
        }
        // The modifier state is global to SDL, and a Shift left over from another test would open
        // pages that were already seen.
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        // Open pages are destroyed before the list they were opened from is emptied.
        CloseWindows();
        GetTutorialArray()->RemoveAll();
        GameObjectTest::TearDown();
    }
    // Walks the screen window's children from the front by sibling links and keeps the tutorial
    // windows, so element 0 is the frontmost page.
    std::vector<CTutorialWindow*> Windows()
    {
        std::vector<CTutorialWindow*> Out;
        for (CJWindow* p = m_pGame->GetScreenWindow()->GetFrontChild(); p; p = p->GetNextSibling())
            if (auto* pWindow = dynamic_cast<CTutorialWindow*>(p)) Out.push_back(pWindow);
        return Out;
    }
    void CloseWindows()
    {
        // googletest runs TearDown even after a skipped SetUp, when there may be no game or screen
        // window yet.
        if (!m_pGame || !m_pGame->GetScreenWindow()) return;
        // Windows() returns a finished vector, so destroying a page does not break a walk along
        // the sibling links.
        for (CTutorialWindow* p : Windows())
            p->Destroy();
    }
    // Copies the page numbers in the order they were recorded, so comparisons check order as well
    // as content.
    std::vector<int> History(unsigned Player)
    {
        CTutorialHistory* pHistory = GetTutorialHistory(GetStats()->GetPlayer(Player));
        std::vector<int> Out;
        for (u32 i = 0; i < pHistory->m_TutorialIndexesHaveBeenDisplayed.GetNumItems(); ++i)
            Out.push_back(pHistory->m_TutorialIndexesHaveBeenDisplayed[i]);
        return Out;
    }
    // Time passes for the windows by the seconds handed in here, which lets a test place itself at
    // an exact point of a fade or delay.
    void Step(float Seconds) { m_pGame->GetScreenWindow()->Update(Seconds); }

    CTutorialDisplayOptions* m_pOptions = nullptr;
};
} // namespace

TEST_F(TutorialTest, ShowsEachPageOncePerPlayerUnlessForcedOrShiftIsHeld)
{
    // Two players: 0 the one shown to, 1 the other.
    CPlayerStats* pOther = JNEW CPlayerStats;
    pOther->SetPropertiesToDefaults();
    GetStats()->AddPlayer(pOther); // before the guest, and current
    // The added player has taken index 0, which moves the guest to index 1.
    const unsigned Guest = 1, Other = 0;
    struct Case
    {
        const char* What;
        int Page;
        bool Force = false, Shift = false;
        unsigned Player;
        std::vector<int> Before = {};
        int Windows;
        std::vector<int> After = {};
    };
    // Members a case leaves out keep their defaults: no force, no Shift, empty histories. With
    // four pages the valid numbers end at 3, so 4 is the first one past the list, and forcing does
    // not open it. The forced case starts from {2, 1} and must end the same, which shows that a
    // page shown again is neither added twice nor moved.
    const Case Cases[] = {
        {.What = "page 0", .Page = 0, .Player = Guest, .Windows = 0},
        {.What = "page 0 forced", .Page = 0, .Force = true, .Player = Guest, .Windows = 0},
        {.What = "unseen", .Page = 2, .Player = Guest, .Before = {1}, .Windows = 1, .After = {1, 2}},
        {.What = "seen", .Page = 2, .Player = Guest, .Before = {2}, .Windows = 0, .After = {2}},
        {.What = "seen, forced",
         .Page = 2,
         .Force = true,
         .Player = Guest,
         .Before = {2, 1},
         .Windows = 1,
         .After = {2, 1}},
        {.What = "seen, Shift held",
         .Page = 1,
         .Shift = true,
         .Player = Guest,
         .Before = {1},
         .Windows = 1,
         .After = {1}},
        {.What = "seen by another player", .Page = 1, .Player = Other, .Windows = 1, .After = {1}},
        {.What = "past the list", .Page = 4, .Force = true, .Player = Guest, .Before = {1}, .Windows = 0, .After = {1}},
        {.What = "negative", .Page = -1, .Force = true, .Player = Guest, .Windows = 0},
    };
    for (const Case& c : Cases)
    {
        // A page left open by the previous case would be counted in this one.
        CloseWindows();
        for (unsigned Player : {Guest, Other})
            GetTutorialHistory(GetStats()->GetPlayer(Player))->Reset();
        // The guest has seen page 1 in the other player's case, so only the current player's history counts.
        if (c.Player == Other) GetTutorialHistory(GetStats()->GetPlayer(Guest))->RecordDisplayed(1);
        for (int Page : c.Before)
            GetTutorialHistory(GetStats()->GetPlayer(c.Player))->RecordDisplayed(Page);
        // ShowTutorial takes no player, so the case's player has to be made current before the
        // call.
        GetStats()->SetCurrentPlayer(c.Player);
        SDL_SetModState(c.Shift ? KMOD_LSHIFT : KMOD_NONE);
        ShowTutorial(c.Page, c.Force);
        SDL_SetModState(KMOD_NONE);
        EXPECT_EQ(static_cast<int>(Windows().size()), c.Windows) << c.What;
        EXPECT_EQ(History(c.Player), c.After) << c.What;
    }
}

TEST_F(TutorialTest, WindowWaitsThenFadesOutOnTheFirstKeyAndPutsThePointerBack)
{
    // This position is set before the page opens because it is the one expected back at the end.
    MouseState::Instance().SetPosition(123, 45);
    ShowTutorial(1, false);
    ASSERT_EQ(Windows().size(), 1u);
    CTutorialWindow* pWindow = Windows()[0];
    EXPECT_TRUE(pWindow->IsModal());
    EXPECT_FLOAT_EQ(pWindow->GetOpacity(), 0.0f);
    EXPECT_TRUE(m_pGame->AreWindowsOpen(0)) << "play stands still while a page is open";

    // Steps of 1/8 s add up exactly.
    for (int i = 0; i < 4; ++i)
        Step(0.125f); // 0.5 s
    EXPECT_FLOAT_EQ(pWindow->GetOpacity(), 1.0f) << "faded in after 0.3 s";
    // At 0.5 s the one-second delay is still running: the key is used up, so it does not reach the
    // game, but closing does not start.
    EXPECT_EQ(pWindow->OnKeyDown(' '), 1) << "swallowed";
    EXPECT_FALSE(pWindow->m_IsClosing);
    EXPECT_FALSE(pWindow->m_pContinueLabel->IsShown());
    // Without this move the final position check would pass even if nothing were restored.
    MouseState::Instance().SetPosition(700, 500); // the player moved meanwhile
    for (int i = 0; i < 3; ++i)
        Step(0.125f);
    EXPECT_FALSE(pWindow->m_pContinueLabel->IsShown()) << "0.875 s";
    Step(0.125f);
    EXPECT_TRUE(pWindow->m_pContinueLabel->IsShown()) << "1.0 s";
    // Once the prompt is up a mouse button dismisses the page just as a key does.
    EXPECT_EQ(pWindow->OnMouseDown(0, CPoint(1, 1)), 1);
    EXPECT_TRUE(pWindow->m_IsClosing);
    EXPECT_EQ(pWindow->OnKeyDown(' '), 1) << "swallowed while closing";
    Step(0.125f);
    Step(0.125f);
    ASSERT_EQ(Windows().size(), 1u);
    // Two steps make 0.25 s of the 0.3 s fade, leaving an opacity of about 0.167. The third step
    // reaches 0.375 s and ends it.
    EXPECT_NEAR(pWindow->GetOpacity(), 1.0f - 0.25f / 0.3f, 1e-4f);
    Step(0.125f);
    // The window is gone from here on, so pWindow must not be used again.
    EXPECT_TRUE(Windows().empty()) << "gone after 0.3 s of fading";
    EXPECT_FALSE(m_pGame->AreWindowsOpen(0));
    EXPECT_EQ(MouseState::Instance().GetPosition().x, 123);
    EXPECT_EQ(MouseState::Instance().GetPosition().y, 45);
}

TEST_F(TutorialTest, TheGamesPointerShowsOverAnOpenPage)
{
    MouseState& Mouse = MouseState::Instance();
    // Clearing the flag first means that a 1 read later was set while the page was open.
    Mouse.ShowCursor(0);
    ShowTutorial(1, false);
    ASSERT_EQ(Windows().size(), 1u);
    Step(0.125f);
    // The flag's previous value answers whether the page asked for the pointer.
    EXPECT_EQ(Mouse.ShowCursor(0), 1) << "after an update";
    Windows()[0]->Draw(&m_Target);
    EXPECT_EQ(Mouse.ShowCursor(0), 1) << "after a draw";
}

TEST_F(TutorialTest, ZeroDelayTakesTheFirstKeyAndZeroFadesTakeOneUpdate)
{
    m_pOptions->m_ContinueDelay = 0.0f;
    // A negative time from a damaged file must not keep the page open for ever either.
    for (float Fade : {0.0f, -1.0f})
    {
        m_pOptions->m_FadeInTime = Fade;
        m_pOptions->m_FadeOutTime = Fade;
        // The second round needs the force: page 2 is in the history after the first and would not
        // open again.
        ShowTutorial(2, true);
        ASSERT_EQ(Windows().size(), 1u);
        CTutorialWindow* pWindow = Windows()[0];
        // One update of a sixtieth of a second completes the fade-in, since a time of zero or less
        // leaves nothing to wait for.
        Step(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(pWindow->GetOpacity(), 1.0f) << Fade;
        pWindow->OnKeyDown(' ');
        EXPECT_TRUE(pWindow->m_IsClosing);
        EXPECT_FALSE(pWindow->m_pContinueLabel->IsShown()) << "no prompt without a delay";
        Step(1.0f / 60.0f);
        EXPECT_TRUE(Windows().empty()) << Fade;
    }
}

TEST_F(TutorialTest, TextOnlyPageSitsAtTheTopLeftAndTheWindowCentresOnTheOptions)
{
    m_pOptions->m_HorizontalCenter = 400;
    m_pOptions->m_VerticalCenter = 250;
    ShowTutorial(1, false);
    ASSERT_EQ(Windows().size(), 1u);
    CTutorialWindow* pWindow = Windows()[0];
    // The fixture's pages have text but no picture, so no art window is made.
    EXPECT_EQ(pWindow->m_pArtWindow, nullptr);
    EXPECT_STREQ(pWindow->m_pTextLabel->GetTextChars(), "First");
    EXPECT_LT(pWindow->m_pTextLabel->GetRect().bottom, pWindow->m_pContinueLabel->GetRect().top);
    const CRect& Rect = pWindow->GetRect();
    // The halves are integer divisions, so for an odd width or height the expected edge is rounded
    // the same way as here.
    EXPECT_EQ(Rect.left, 400 - Rect.Width() / 2);
    EXPECT_EQ(Rect.top, 250 - Rect.Height() / 2);
}

TEST_F(TutorialTest, HistoryFromAFileKeepsKnownPagesOnce)
{
    CTutorialHistory History;
    // Adding straight to the array bypasses RecordDisplayed and allows entries that a file could
    // hold. 9 lies past the list, -3 is negative and 0 is the "none" page, so these go. Of the
    // repeats the first stays, which leaves 2, 1, 3.
    for (s32 Page : {2, 9, 2, 0, 1, -3, 3, 1, 2})
        History.m_TutorialIndexesHaveBeenDisplayed.Add(Page);
    History.RemoveUnknownAndDuplicatePages();
    std::vector<int> Kept;
    for (u32 i = 0; i < History.m_TutorialIndexesHaveBeenDisplayed.GetNumItems(); ++i)
        Kept.push_back(History.m_TutorialIndexesHaveBeenDisplayed[i]);
    EXPECT_EQ(Kept, (std::vector<int>{2, 1, 3}));
}

TEST_F(TutorialTest, ActionShowsItsPageOnceAndNeverReportsHandled)
{
    // The class is looked up by this string, so its spelling has to match the registered name
    // exactly.
    CObject* pObject = CClassInfoList::Instance()->CreateObject("CActionDisplayTutialPage", __FILE__, __LINE__);
    ASSERT_NE(pObject, nullptr);
    auto* pAction = dynamic_cast<CActionDisplayTutialPage*>(pObject);
    ASSERT_NE(pAction, nullptr);
    u32 Handled = 0;
    pAction->Execute(&Handled);
    EXPECT_TRUE(Windows().empty()) << "no page chosen";
    pAction->m_Tutorial = 3;
    pAction->Execute(&Handled);
    // The first run recorded page 3 for the current player, so the second opens nothing and one
    // window remains.
    pAction->Execute(&Handled);
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Handled, 0u);
    delete pObject;
}

TEST_F(TutorialTest, HistoryTravelsWithThePlayerByPageNameAndReadsBackClean)
{
    CPlayerStats Player;
    Player.SetPropertiesToDefaults();
    GetTutorialHistory(&Player)->RecordDisplayed(2);
    GetTutorialHistory(&Player)->RecordDisplayed(1);
    int Length = 0;
    // The buffer belongs to the caller, who frees it with delete[] once the text has been copied
    // by its length.
    u8* pText = Player.WriteToTextBuffer(&Length);
    ASSERT_NE(pText, nullptr);
    const std::string Text(reinterpret_cast<char*>(pText), static_cast<size_t>(Length));
    delete[] pText;
    // The text holds the page's name instead of its number. The check also protects Replaced
    // below, where a failed find would make replace throw.
    ASSERT_NE(Text.find("Second"), std::string::npos) << Text;

    // Source is taken by value to give the memory file a writable copy that lives until the
    // reading is done. If no player comes out, the result is an empty list, which fails the
    // comparisons.
    auto Read = [](std::string Source) {
        CMemFileBuf* pBuffer =
            JNEW CMemFileBuf(reinterpret_cast<u8*>(Source.data()), static_cast<u32>(Source.size()), 0);
        CObject* pObject = CObject::CreateFromBuffer(pBuffer, 0, nullptr, false);
        std::vector<int> Pages;
        if (auto* pPlayer = DynamicCast<CPlayerStats>(pObject))
        {
            CTutorialHistory* pHistory = GetTutorialHistory(pPlayer);
            for (u32 i = 0; i < pHistory->m_TutorialIndexesHaveBeenDisplayed.GetNumItems(); ++i)
                Pages.push_back(pHistory->m_TutorialIndexesHaveBeenDisplayed[i]);
        }
        delete pObject;
        return Pages;
    };
    // Swaps the first "Second" (6 characters) for another name, as if the page list had changed
    // since the text was written.
    auto Replaced = [&Text](const char* With) {
        std::string Out = Text;
        Out.replace(Out.find("Second"), 6, With);
        return Out;
    };
    EXPECT_EQ(Read(Text), (std::vector<int>{2, 1}));
    EXPECT_EQ(Read(Replaced("Gone")), (std::vector<int>{1})) << "a page the list no longer holds is dropped";
    // The text now names "First" twice, which reads as {1, 1} before the duplicate is removed.
    EXPECT_EQ(Read(Replaced("First")), (std::vector<int>{1})) << "a page recorded twice is kept once";
}
