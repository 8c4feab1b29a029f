// Tests of the tab control: adding and switching pages, sounds, Control+Tab, clicks on overlapping tabs and the
// squeezed layout.
#include "shell/windows/JTabControl.h"

#include "WindowTreeFixture.h"

namespace
{
// Drives a tab control by call, key and mouse and checks the current index, which page is shown
// and how many sounds were played. CSounds counts the sound messages that reach it, whatever their
// sound, and is a member of the fixture, so a test starts from zero and the count adds up within
// it. AddTabs() leaves the last page added as the current one, and the tests that use it start
// from there.
class CSounds : public CGamePlugIn
{
public:
    bool HandleMessage(CMessage* pMessage) override
    {
        if (pMessage->GetType() == CPlaySoundMessage::s_Type) ++m_Count;
        return false;
    }
    int m_Count = 0;
};

class Tabs : public WindowTree
{
protected:
    // Takes at most four pages, one for each name.
    CJTabControl* AddTabs(int Pages, int Width)
    {
        CJTabControl* pTabs = new (__FILE__, __LINE__) CJTabControl(nullptr);
        m_pScreen->AddChild(Sized(pTabs, 0, 0, Width, 100), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
        const char* const Names[] = {"First page", "Second page", "Third page", "Fourth page"};
        for (int i = 0; i < Pages; ++i)
            pTabs->AddPage(Sized(Probe(Names[i]), 0, 0, 50, 40));
        // Set again once the pages are in, so that the layout checked is made for this size with
        // all the pages present.
        pTabs->SetPositionAndSize(0, 0, Width, 100);
        return pTabs;
    }
    CSounds m_Sounds;
};
} // namespace

TEST_F(Tabs, PagesSwitchWithSoundOnlyByTheUserAndWrapAround)
{
    CJTabControl* pTabs = AddTabs(3, 190);
    EXPECT_EQ(pTabs->GetCurrentPage(), 2u);
    EXPECT_FALSE(pTabs->FindPage(CJString("First page"))->IsShown());
    pTabs->SelectPage(2, 0);
    EXPECT_EQ(m_Sounds.m_Count, 0);
    pTabs->SelectPage(0);
    EXPECT_EQ(m_Sounds.m_Count, 0);
    EXPECT_TRUE(pTabs->FindPage(CJString("First page"))->IsShown());
    EXPECT_FALSE(pTabs->FindPage(CJString("Third page"))->IsShown());
    // Control+Shift+Tab steps back from page 0 to the last, 2, and Control+Tab steps on from 2 to
    // 0; each plays one sound.
    SDL_SetModState(static_cast<SDLMod>(KMOD_LCTRL | KMOD_LSHIFT));
    pTabs->OnKeyDown(9);
    EXPECT_EQ(pTabs->GetCurrentPage(), 2u);
    SDL_SetModState(KMOD_LCTRL);
    pTabs->OnKeyDown(9);
    EXPECT_EQ(pTabs->GetCurrentPage(), 0u);
    // SDL's modifier state is global and would otherwise stay set after these keys.
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(m_Sounds.m_Count, 2);
    CProbe Stranger("x");
    pTabs->SelectPageWindow(&Stranger);
    EXPECT_EQ(pTabs->GetCurrentPage(), 0u);
}

TEST_F(Tabs, WideTabsAreSqueezedAndAClickTakesTheLaterOverlappingTab)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CJTabControl* pTabs = AddTabs(4, 150);
    EXPECT_EQ(pTabs->GetTabRect(0).left, 0);
    EXPECT_EQ(pTabs->GetTabRect(3).right, 150);
    const int Overlap = pTabs->GetTabRect(0).right; // the second tab starts left of the first's end
    ASSERT_GT(Overlap, pTabs->GetTabRect(1).left);
    // Near the second tab's left edge, which the first tab also covers, the click goes to the
    // later tab.
    Press(pTabs->GetTabRect(1).left + 1, 3);
    Release(pTabs->GetTabRect(1).left + 1, 3);
    EXPECT_EQ(pTabs->GetCurrentPage(), 1u);
    EXPECT_EQ(m_Sounds.m_Count, 1);
    m_pScreen->Draw(&m_Frame);

    CJTabControl* pOne = AddTabs(1, 20);
    EXPECT_EQ(pOne->GetTabRect(0).left, 0);
    CJWindow* pOnly = pOne->FindPage(CJString("First page"));
    // Without tabs the page fills all 100 rows; with them it starts below the tabs and loses their
    // height.
    pOne->ShowTabs(0);
    EXPECT_EQ(pOnly->GetRect().top, 0);
    EXPECT_EQ(pOnly->GetHeight(), 100);
    pOne->ShowTabs(1);
    EXPECT_EQ(pOnly->GetRect().top, pOne->GetTabHeight());
    EXPECT_EQ(pOnly->GetHeight(), 100 - pOne->GetTabHeight());
    EXPECT_GT(pOne->GetTabRect(0).right, 0);
}

TEST_F(Tabs, ADestroyedPageIsForgottenAndAnotherShownInItsPlace)
{
    CJTabControl* pTabs = AddTabs(3, 190);
    pTabs->SelectPage(1u);
    CJWindow* pSecond = pTabs->FindPage(CJString("Second page"));
    pSecond->Destroy();
    ASSERT_EQ(pTabs->GetPageCount(), 2u);
    // The index stays 1 and the third page moves into it.
    EXPECT_EQ(pTabs->GetCurrentPage(), 1u);
    EXPECT_TRUE(pTabs->FindPage(CJString("Third page"))->IsShown());
    // A page before the current one goes, so the index drops from 1 to 0 while the third page
    // stays current.
    pTabs->FindPage(CJString("First page"))->Destroy();
    EXPECT_EQ(pTabs->GetCurrentPage(), 0u);
    m_pScreen->Draw(&m_Frame);
    // With a single page left, the step wraps round to that same page.
    pTabs->NextPage(1);
    EXPECT_EQ(pTabs->GetCurrentPage(), 0u);
    // Sent to the back, a page stays a page.
    pTabs->SendChildToBack(pTabs->FindPage(CJString("Third page")));
    EXPECT_EQ(pTabs->GetPageCount(), 1u);
}

TEST_F(Tabs, SqueezedTabsAreCoveredByTheNextAndNeverPaintOverTheCurrentTab)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    // Captions of spaces: the tabs draw only their bevels.
    CJTabControl* pTabs = new (__FILE__, __LINE__) CJTabControl(nullptr);
    m_pScreen->AddChild(Sized(pTabs, 0, 0, 120, 100), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    for (int i = 0; i < 3; ++i)
        pTabs->AddPage(Sized(Probe("              "), 0, 0, 50, 40));
    pTabs->SetPositionAndSize(0, 0, 120, 100);
    pTabs->SelectPage(0u);
    const CRect First = pTabs->GetTabRect(0), Second = pTabs->GetTabRect(1), Third = pTabs->GetTabRect(2);
    const int Thickness = m_pFont->GetHeight() / 5;
    // The bevels of neighbouring tabs must not meet: the column sampled at one tab's edge has to
    // fall in the other's plain middle, or that other tab's own bevel would colour it.
    ASSERT_LT(Second.left + Thickness, First.right - Thickness);
    ASSERT_LT(Third.left + Thickness, Second.right - Thickness);

    const CColor Grey(128, 128, 128, 255);
    m_Frame.FillRect(CRect(0, 0, 200, 150), Grey);
    // Read back before anything is drawn, so that the comparisons use the grey as the 16-bit frame
    // stores it.
    const u16 Plain = Pixel(199, 149);
    m_pScreen->Draw(&m_Frame);
    const int y = pTabs->GetTabHeight() / 2;
    // The second tab's lit left edge stays out of the current (first) tab...
    EXPECT_EQ(Pixel(Second.left, y), Plain);
    // ...and its shaded right edge lies under the third tab.
    EXPECT_EQ(Pixel(Second.right - 1, y), Plain);
    // The last tab shows its whole bevel.
    EXPECT_NE(Pixel(Third.left, y), Plain);
    EXPECT_NE(Pixel(Third.right - 1, y), Plain);
}
